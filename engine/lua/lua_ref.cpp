/*
 * Keeps Lua values reachable from C++ by storing each in the registry under an integer that a
 * shared `Slot` owns. `FromStack` creates the slot, and its last holder to go frees the registry
 * entry. The table accessors push the value back, use raw access that runs no metamethods, and
 * restore the stack. Once the core is disposed or its state is gone, the reference counts as
 * invalid.
 */
#include "engine/lua/lua_ref.h"

#include "engine/lua/lua_core.h"

namespace engine {

struct LuaRef::Slot {
  std::shared_ptr<lua_detail::Core> core;
  int ref = LUA_NOREF;
  // A null `L` means there is no registry left to release from. Owning `core` keeps this check
  // possible however late the last reference goes.
  ~Slot() {
    if (core->L && ref != LUA_NOREF) luaL_unref(core->L, LUA_REGISTRYINDEX, ref);
  }
};

bool LuaRef::valid() const {
  return slot_ && slot_->core->L && !slot_->core->disposed && slot_->ref != LUA_NOREF;
}

lua_detail::Core* LuaRef::core() const {
  return slot_ ? slot_->core.get() : nullptr;
}

int LuaRef::slot() const {
  return slot_ ? slot_->ref : LUA_NOREF;
}

LuaRef LuaRef::FromStack(lua_State* L, int index) {
  LuaRef r;
  lua_detail::Core* core = lua_detail::CoreOf(L);
  // A disposed core may have no owner left (see MakeCore): refs to it would be useless anyway.
  if (!core || core->disposed || lua_isnoneornil(L, index)) return r;
  r.slot_ = std::make_shared<Slot>();
  r.slot_->core = core->shared_from_this();
  // `luaL_ref` pops what it stores, so a copy leaves the caller's stack as it was.
  lua_pushvalue(L, index);
  r.slot_->ref = luaL_ref(L, LUA_REGISTRYINDEX);
  return r;
}

bool LuaRef::Push(lua_State* L) const {
  // A registry index means nothing in another environment. Nil is pushed even on failure, so the
  // caller has exactly one value to pop either way.
  if (!valid() || lua_detail::CoreOf(L) != slot_->core.get()) {
    lua_pushnil(L);
    return false;
  }
  lua_rawgeti(L, LUA_REGISTRYINDEX, slot_->ref);
  return true;
}

LuaType LuaRef::type() const {
  if (!valid()) return LuaType::None;
  lua_State* L = slot_->core->L;
  Push(L);
  const int t = lua_type(L, -1);
  lua_pop(L, 1);
  switch (t) {
    case LUA_TNIL:
      return LuaType::Nil;
    case LUA_TBOOLEAN:
      return LuaType::Boolean;
    case LUA_TNUMBER:
      return LuaType::Number;
    case LUA_TSTRING:
      return LuaType::String;
    case LUA_TTABLE:
      return LuaType::Table;
    case LUA_TFUNCTION:
      return LuaType::Function;
    case LUA_TTHREAD:
      return LuaType::Thread;
    default:
      return LuaType::Userdata;
  }
}

LuaValue LuaRef::Get(std::string_view key) const {
  if (!IsTable()) return {};
  lua_State* L = slot_->core->L;
  Push(L);
  lua_pushlstring(L, key.data(), key.size());
  lua_rawget(L, -2);
  LuaValue v = LuaConvert<LuaValue>::To(L, -1);
  lua_pop(L, 2);
  return v;
}

LuaValue LuaRef::Get(std::int64_t index) const {
  if (!IsTable()) return {};
  lua_State* L = slot_->core->L;
  Push(L);
  lua_rawgeti(L, -1, static_cast<lua_Integer>(index));
  LuaValue v = LuaConvert<LuaValue>::To(L, -1);
  lua_pop(L, 2);
  return v;
}

std::int64_t LuaRef::Length() const {
  if (!IsTable()) return 0;
  lua_State* L = slot_->core->L;
  Push(L);
  const auto n = static_cast<std::int64_t>(lua_rawlen(L, -1));
  lua_pop(L, 1);
  return n;
}

bool LuaRef::Set(std::string_view key, const LuaValue& value) const {
  if (!IsTable()) return false;
  lua_State* L = slot_->core->L;
  Push(L);
  lua_pushlstring(L, key.data(), key.size());
  LuaConvert<LuaValue>::Push(L, value);
  lua_rawset(L, -3);
  lua_pop(L, 1);
  return true;
}

}  // namespace engine
