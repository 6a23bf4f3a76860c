/*
 * Passes physics callbacks on to functions of a Lua instance. Setup must come first: it stores the
 * behaviour and reads the functions once, and each later callback hands its stored function to
 * Forward. Trigger callbacks pass the other collider through the binding's own call, while
 * collisions are built as a table directly on the Lua stack. Callbacks end quietly once the
 * behaviour is gone or when the function is empty.
 */
#include "src/scripting/host/lua_behaviour_messages.h"

#include "engine/core/scene_object.h"
#include "engine/lua/lua_convert.h"
#include "src/scripting/host/lua_behaviour.h"

namespace mossbay {
namespace {

// The collision as the script sees it; pushed as one table argument.
int PushCollision(lua_State* L, const engine::LuaRef& instance, const engine::Collision& c) {
  // The instance goes first because it is the function's self argument; the collision table
  // follows it.
  instance.Push(L);
  lua_createtable(L, 0, 4);
  engine::lua_detail::PushObject(L, c.collider.get());
  lua_setfield(L, -2, "collider");
  engine::lua_detail::PushObject(L, c.other.get());
  lua_setfield(L, -2, "other");
  engine::LuaConvert<engine::Vec3>::Push(L, c.relativeVelocity);
  lua_setfield(L, -2, "relativeVelocity");
  lua_createtable(L, static_cast<int>(c.contacts.size()), 0);
  // Each contact gets a table of its own, stored from index 1: two contacts become contacts[1] and
  // contacts[2].
  for (std::size_t i = 0; i < c.contacts.size(); ++i) {
    lua_createtable(L, 0, 2);
    engine::LuaConvert<engine::Vec3>::Push(L, c.contacts[i].point);
    lua_setfield(L, -2, "point");
    engine::LuaConvert<engine::Vec3>::Push(L, c.contacts[i].normal);
    lua_setfield(L, -2, "normal");
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
  lua_setfield(L, -2, "contacts");
  // Counts the values left on the stack as arguments: the instance and the finished collision
  // table.
  return 2;
}

}  // namespace

void LuaBehaviourMessageBase::Setup(LuaBehaviour* behaviour) {
  mLuaBehaviour = behaviour;
}

engine::LuaFunction LuaBehaviourMessageBase::Read(const char* name) const {
  LuaBehaviour* b = mLuaBehaviour.get();
  // With no behaviour the function is empty, which Forward treats as nothing to call.
  return b ? b->binding().Find(name) : engine::LuaFunction();
}

void LuaBehaviourMessageBase::Forward(const engine::LuaFunction& fn,
                                      engine::Component* other) const {
  LuaBehaviour* b = mLuaBehaviour.get();
  if (!b || !fn.valid()) return;
  // Goes through the binding, which puts the instance before the collider and turns a script error
  // into LuaScriptError.
  b->binding().Call(fn, engine::Ref<engine::Object>(other));
}

void LuaBehaviourMessageBase::Forward(const engine::LuaFunction& fn,
                                      const engine::Collision& collision) const {
  LuaBehaviour* b = mLuaBehaviour.get();
  if (!b || !fn.valid()) return;
  // Fetched at each call, so the function gets the instance the binding holds now.
  const engine::LuaRef instance = b->GetTable();
  engine::LuaResult r =
      fn.CallWith([&](lua_State* L) { return PushCollision(L, instance, collision); }, nullptr);
  // CallWith bypasses the binding's Call, so its result is checked here by the same rule: a
  // disposed environment is no error, any other failure is thrown with its traceback.
  if (!r.ok && !r.disposed) throw LuaScriptError(r.error + "\n" + r.traceback);
}

void LuaTriggerBehaviour::Setup(LuaBehaviour* behaviour) {
  // Must precede the reads, since Read finds the instance through the behaviour stored here.
  LuaBehaviourMessageBase::Setup(behaviour);
  // Kept from now on: replacing the function in the instance later does not change what this
  // forwarder calls.
  enter_ = Read("OnTriggerEnter");
  stay_ = Read("OnTriggerStay");
  exit_ = Read("OnTriggerExit");
}

void LuaTriggerBehaviour2D::Setup(LuaBehaviour* behaviour) {
  LuaBehaviourMessageBase::Setup(behaviour);
  enter_ = Read("OnTriggerEnter2D");
  stay_ = Read("OnTriggerStay2D");
  exit_ = Read("OnTriggerExit2D");
}

void LuaCollisionBehaviour::Setup(LuaBehaviour* behaviour) {
  LuaBehaviourMessageBase::Setup(behaviour);
  enter_ = Read("OnCollisionEnter");
  exit_ = Read("OnCollisionExit");
}

void LuaCollisionBehaviour2D::Setup(LuaBehaviour* behaviour) {
  LuaBehaviourMessageBase::Setup(behaviour);
  enter_ = Read("OnCollisionEnter2D");
  exit_ = Read("OnCollisionExit2D");
}

void LuaCollisionStayBehaviour::Setup(LuaBehaviour* behaviour) {
  LuaBehaviourMessageBase::Setup(behaviour);
  // Stay has a forwarder of its own, so an instance with only enter or exit functions gets no
  // component that handles it.
  stay_ = Read("OnCollisionStay");
}

void LuaCollisionStayBehaviour2D::Setup(LuaBehaviour* behaviour) {
  LuaBehaviourMessageBase::Setup(behaviour);
  stay_ = Read("OnCollisionStay2D");
}

}  // namespace mossbay
