// Engine objects as weak handles in userdata, with members from exposed types and the registry.
#include <string>
#include <typeindex>

#include "engine/core/type_registry.h"
#include "engine/lua/lua_core.h"

namespace engine::lua_detail {
namespace {

// The payload of every handle userdata: `PushObject` and `PushKeptObject` construct it in place
// and `HandleGc` destroys it. `ref` tells whether the object still exists; `keep` stays null in
// handles from `PushObject`, which therefore do not prolong the object's life.
struct ObjectHandle {
  Ref<Object> ref;
  // Assets live as long as someone owns them: a handle made from an owning pointer owns too.
  std::shared_ptr<Object> keep;
};

// Every handle carries this address as its user value, so a handle is recognised whatever its
// type's metatable, with no table lookup. Scripts cannot set user values.
const char kHandleMarker = 0;

// Answers null for anything that is not a handle instead of throwing, so callers choose their own
// message. Foreign userdata without a user value reads as nil here, whose pointer is null and
// cannot equal the marker.
ObjectHandle* TestHandle(lua_State* L, int i) {
  if (lua_type(L, i) != LUA_TUSERDATA) return nullptr;  // user values of full userdata only
  lua_getiuservalue(L, i, 1);
  const bool handle = lua_touserdata(L, -1) == &kHandleMarker;
  lua_pop(L, 1);
  return handle ? static_cast<ObjectHandle*>(lua_touserdata(L, i)) : nullptr;
}

// A new handle's userdata, marked, on the stack.
void* NewHandleMemory(lua_State* L) {
  // The caller must construct an `ObjectHandle` in this memory before attaching the metatable,
  // since `__gc` runs the destructor on whatever it holds.
  void* mem = lua_newuserdatauv(L, sizeof(ObjectHandle), 1);
  lua_pushlightuserdata(L, const_cast<char*>(&kHandleMarker));
  lua_setiuservalue(L, -2, 1);
  return mem;
}

Object* CheckLive(lua_State* L, int i) {
  ObjectHandle* h = TestHandle(L, i);
  if (!h) ThrowBadArg(L, i, "engine object");
  Object* o = h->ref.get();
  if (!o) throw LuaArgError("attempt to use a destroyed object");
  return o;
}

// Registry-described fields of the kinds scripts read and write.
template <class T>
bool PushAs(lua_State* L, const FieldDesc& f, void* addr) {
  if (f.valueType != std::type_index(typeid(T))) return false;
  LuaConvert<T>::Push(L, *static_cast<T*>(addr));
  return true;
}
template <class T>
bool AssignAs(lua_State* L, int value, const FieldDesc& f, void* addr) {
  // The match is on the exact type, so an `int` is never written over a field of another width. A
  // conversion that throws does so before the store and leaves the field unchanged.
  if (f.valueType != std::type_index(typeid(T))) return false;
  *static_cast<T*>(addr) = LuaConvert<T>::To(L, value);
  return true;
}
template <class... T>
struct FieldKinds {
  static bool Push(lua_State* L, const FieldDesc& f, void* addr) {
    return (PushAs<T>(L, f, addr) || ...);
  }
  static bool Assign(lua_State* L, int value, const FieldDesc& f, void* addr) {
    return (AssignAs<T>(L, value, f, addr) || ...);
  }
};
using ScriptFields =
    FieldKinds<float, double, int, std::int64_t, bool, std::string, Vec2, Vec3, Vec4, Quat, Color>;

// `field` is meaningful only when the result is non-null. The declaring type may differ from the
// object's own, so `address` is given what `declaring->Owner` returns rather than `o`.
void* FieldAddress(Object* o, std::string_view key, const FieldDesc*& field) {
  const TypeDesc* desc = Types::Of(o);
  if (!desc) return nullptr;
  const TypeDesc* declaring = nullptr;
  field = desc->FindField(key, &declaring);
  if (!field || !declaring || !field->address) return nullptr;
  void* owner = declaring->Owner(o);
  return owner ? field->address(owner) : nullptr;
}

// Refills `members` (at that stack index) with the members of every exposed type `o` is,
// later registrations first and a type's properties before its methods: methods as
// functions, names a property shadows as false.
void RefillMembers(lua_State* L, Core& core, HandleType& ht, int members, Object* o) {
  members = lua_absindex(L, members);
  lua_pushnil(L);
  while (lua_next(L, members) != 0) {
    lua_pop(L, 1);
    // `lua_rawset` consumes the key and `lua_next` needs it to go on, hence the copy. Setting an
    // existing field to nil is allowed during a traversal; adding a new one is not.
    lua_pushvalue(L, -1);
    lua_pushnil(L);
    lua_rawset(L, members);
  }
  for (auto it = core.types.rbegin(); it != core.types.rend(); ++it) {
    if (!it->is(o)) continue;
    for (const auto& getter : it->getters) {
      lua_pushlstring(L, getter.first.data(), getter.first.size());
      // Only a free name gets false. If a later-registered type has a method `hp` and an earlier
      // one a property `hp`, the method is already stored and stays, just as `IndexHandler` would
      // decide.
      if (lua_rawget(L, members) == LUA_TNIL) {
        lua_pushlstring(L, getter.first.data(), getter.first.size());
        lua_pushboolean(L, 0);
        lua_rawset(L, members);
      }
      lua_pop(L, 1);
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, it->methods);
    const int methods = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, methods) != 0) {
      lua_pushvalue(L, -2);
      // The stack is key, value, existing entry. Once the key has been copied from -3, the value
      // in turn sits at -3, so both copies use the same index. Popping two leaves the key for
      // `lua_next`.
      if (lua_rawget(L, members) == LUA_TNIL) {
        lua_pushvalue(L, -3);
        lua_pushvalue(L, -3);
        lua_rawset(L, members);
      }
      lua_pop(L, 2);
    }
    lua_pop(L, 1);
  }
  // Stamped last, so a refill cut short by a Lua error still counts as stale and is repeated.
  ht.generation = core.typesGeneration;
}

// __index(handle, key) for methods, straight from the merged table (upvalue 1), which every
// change to the exposed types empties; anything else, and a stale table, goes to the slow path.
// A destroyed object fails when its method runs. Raises only Lua errors, with no C++ object
// alive.
int FastIndex(lua_State* L) {
  lua_pushvalue(L, 2);
  if (lua_rawget(L, lua_upvalueindex(1)) == LUA_TFUNCTION) return 1;
  lua_settop(L, 2);
  auto* ht = static_cast<HandleType*>(lua_touserdata(L, lua_upvalueindex(2)));
  Core* core = CoreOf(L);
  // A hit above needs no generation check, because `ForgetMembers` leaves nothing to hit. A
  // mismatch here means the table has not been filled since the exposed types last changed.
  if (core && ht->generation != core->typesGeneration) {
    auto* h = static_cast<ObjectHandle*>(lua_touserdata(L, 1));
    Object* o = h ? h->ref.get() : nullptr;
    if (o) RefillMembers(L, *core, *ht, lua_upvalueindex(1), o);
    lua_pushvalue(L, 2);
    if (ht->generation == core->typesGeneration &&
        lua_rawget(L, lua_upvalueindex(1)) == LUA_TFUNCTION) {
      return 1;
    }
    lua_settop(L, 2);
  }
  lua_pushvalue(L, lua_upvalueindex(3));
  lua_insert(L, 1);
  lua_call(L, 2, 1);
  return 1;
}

// Empties every merged member table, so that the next lookup refills it.
void ForgetMembers(Core& core) {
  // Both halves matter: emptying stops `FastIndex` from returning outdated methods, and the new
  // generation makes it refill instead of taking the slow path each time.
  ++core.typesGeneration;
  lua_State* L = core.L;
  for (auto& [type, ht] : core.handleTypes) {
    if (lua_rawgeti(L, LUA_REGISTRYINDEX, ht.members) == LUA_TTABLE) {
      lua_pushnil(L);
      while (lua_next(L, -2) != 0) {
        lua_pop(L, 1);
        lua_pushvalue(L, -1);
        lua_pushnil(L);
        lua_rawset(L, -4);
      }
    }
    lua_pop(L, 1);
  }
}

// __index(handle, key)
LuaNative IndexHandler(Core* core) {
  return [core](lua_State* L) -> int {
    Object* o = CheckLive(L, 1);
    if (lua_type(L, 2) != LUA_TSTRING) return 0;
    const std::string key = lua_tostring(L, 2);
    for (auto it = core->types.rbegin(); it != core->types.rend(); ++it) {
      if (!it->is(o)) continue;
      if (auto g = it->getters.find(key); g != it->getters.end()) {
        // Leaves the handle as the getter's only argument. The getter then runs from a copy, which
        // stays intact even if its own code registers the property again.
        lua_settop(L, 1);
        LuaNative get = g->second;
        return get(L);
      }
      lua_rawgeti(L, LUA_REGISTRYINDEX, it->methods);
      lua_pushvalue(L, 2);
      lua_rawget(L, -2);
      if (!lua_isnil(L, -1)) return 1;
      lua_pop(L, 2);
    }
    const FieldDesc* field = nullptr;
    if (void* addr = FieldAddress(o, key, field)) {
      if (ScriptFields::Push(L, *field, addr)) return 1;
    }
    return 0;
  };
}

// __newindex(handle, key, value)
LuaNative NewIndexHandler(Core* core) {
  return [core](lua_State* L) -> int {
    Object* o = CheckLive(L, 1);
    const std::string key = LuaConvert<std::string>::To(L, 2);
    for (auto it = core->types.rbegin(); it != core->types.rend(); ++it) {
      if (!it->is(o)) continue;
      if (auto s = it->setters.find(key); s != it->setters.end()) {
        lua_remove(L, 2);
        LuaNative set = s->second;
        set(L);
        return 0;
      }
      // A property exposed without a setter is read-only, registry field or not.
      if (it->getters.count(key)) throw LuaArgError("'" + key + "' is read-only");
    }
    const FieldDesc* field = nullptr;
    if (void* addr = FieldAddress(o, key, field)) {
      if (ScriptFields::Assign(L, 3, *field, addr)) return 0;
    }
    throw LuaArgError("no writable member '" + key + "'");
  };
}

int HandleEq(lua_State* L) {
  ObjectHandle* a = TestHandle(L, 1);
  ObjectHandle* b = TestHandle(L, 2);
  lua_pushboolean(L, a && b && a->ref.get() == b->ref.get());
  return 1;
}

int HandleToString(lua_State* L) {
  ObjectHandle* h = TestHandle(L, 1);
  Object* o = h ? h->ref.get() : nullptr;
  if (!o) {
    lua_pushliteral(L, "destroyed object");
  } else {
    lua_pushfstring(L, "%s (%I)", o->name().c_str(), static_cast<lua_Integer>(o->GetInstanceId()));
  }
  return 1;
}

// Lua frees only the raw block. Running the destructor releases `keep`, and with it the object if
// this was the last owner.
int HandleGc(lua_State* L) {
  if (ObjectHandle* h = TestHandle(L, 1)) h->~ObjectHandle();
  return 0;
}

// True for nil, a missing argument and a handle whose object is destroyed; false for a live handle
// or an unrelated value such as 0 or a table.
int IsNull(lua_State* L) {
  if (lua_isnoneornil(L, 1)) {
    lua_pushboolean(L, 1);
  } else {
    ObjectHandle* h = TestHandle(L, 1);
    lua_pushboolean(L, h && !h->ref.live());
  }
  return 1;
}

}  // namespace

namespace {

// The metatable for handles of `o`'s dynamic type, made on first use.
void PushHandleMetatable(lua_State* L, Core& core, Object* o) {
  // One metatable and one merged table serve all objects of a dynamic type, so each exposed type's
  // `is` must give the same answer for all of them.
  auto [it, added] = core.handleTypes.try_emplace(std::type_index(typeid(*o)));
  HandleType& ht = it->second;
  if (!added) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, ht.metatable);
    return;
  }
  lua_createtable(L, 0, 8);
  lua_newtable(L);
  lua_pushvalue(L, -1);
  ht.members = luaL_ref(L, LUA_REGISTRYINDEX);
  // The closure keeps `ht` by address, so entries of `handleTypes` must not move or vanish while
  // handles can still be indexed.
  lua_pushlightuserdata(L, &ht);
  PushNative(L, IndexHandler(&core));
  lua_pushcclosure(L, FastIndex, 3);
  lua_setfield(L, -2, "__index");
  PushNative(L, NewIndexHandler(&core));
  lua_setfield(L, -2, "__newindex");
  lua_pushcfunction(L, HandleEq);
  lua_setfield(L, -2, "__eq");
  lua_pushcfunction(L, HandleToString);
  lua_setfield(L, -2, "__tostring");
  lua_pushcfunction(L, HandleGc);
  lua_setfield(L, -2, "__gc");
  lua_pushliteral(L, "engine object");
  lua_setfield(L, -2, "__metatable");
  lua_pushvalue(L, -1);
  ht.metatable = luaL_ref(L, LUA_REGISTRYINDEX);
}

}  // namespace

void PushObject(lua_State* L, Object* object) {
  Core* core = CoreOf(L);
  if (!object || !core) {
    lua_pushnil(L);
    return;
  }
  void* mem = NewHandleMemory(L);
  new (mem) ObjectHandle{Ref<Object>(object), nullptr};
  PushHandleMetatable(L, *core, object);
  lua_setmetatable(L, -2);
}

void PushKeptObject(lua_State* L, std::shared_ptr<Object> object) {
  Core* core = CoreOf(L);
  if (!object || !core) {
    lua_pushnil(L);
    return;
  }
  // Taken before `object` is moved into the handle; afterwards it is null, and the metatable
  // lookup still needs the object.
  Object* raw = object.get();
  void* mem = NewHandleMemory(L);
  new (mem) ObjectHandle{Ref<Object>(raw), std::move(object)};
  PushHandleMetatable(L, *core, raw);
  lua_setmetatable(L, -2);
}

// A live handle made by `PushObject` also yields null, as it owns nothing. Null therefore does not
// prove that the script passed nil.
std::shared_ptr<Object> ToKeptObject(lua_State* L, int index) {
  if (lua_isnoneornil(L, index)) return nullptr;
  ObjectHandle* h = TestHandle(L, index);
  if (!h) ThrowBadArg(L, index, "engine object");
  if (!h->ref.live()) throw LuaArgError("attempt to use a destroyed object");
  return h->keep;
}

bool IsObjectHandle(lua_State* L, int index) {
  return TestHandle(L, index) != nullptr;
}

Object* ToLiveObject(lua_State* L, int index) {
  if (lua_isnoneornil(L, index)) return nullptr;
  ObjectHandle* h = TestHandle(L, index);
  if (!h) ThrowBadArg(L, index, "engine object");
  Object* o = h->ref.get();
  if (!o) throw LuaArgError("attempt to use a destroyed object");
  return o;
}

// With `live` false a handle to a destroyed object is let through, and the returned reference is
// just as dead.
Ref<Object> ToObject(lua_State* L, int index, bool live) {
  if (lua_isnoneornil(L, index)) return {};
  ObjectHandle* h = TestHandle(L, index);
  if (!h) ThrowBadArg(L, index, "engine object");
  if (live && !h->ref.live()) throw LuaArgError("attempt to use a destroyed object");
  return h->ref;
}

void ThrowBadSelf(lua_State* L, const MethodName& name, const char* got) {
  (void)L;
  throw LuaArgError("bad self for " + name.type + ":" + name.method + " (" + name.type +
                    " expected, got " + got + "); call it as obj:" + name.method + "(...)");
}

// Calling `obj.Move()` on a type `Actor` leaves index 1 empty, giving "bad self for Actor:Move
// (Actor expected, got no value); call it as obj:Move(...)".
Object* SelfObject(lua_State* L, const MethodName& name) {
  ObjectHandle* h = TestHandle(L, 1);
  if (!h) ThrowBadSelf(L, name, luaL_typename(L, 1));
  Object* o = h->ref.get();
  if (!o) ThrowBadSelf(L, name, "a destroyed object");
  return o;
}

const std::string& ExposedTypeName(const Core& core, size_t type) {
  static const std::string unknown = "object";
  return type < core.types.size() ? core.types[type].name : unknown;
}

void InstallObjectSupport(lua_State* L, Core& core) {
  (void)core;
  lua_pushcfunction(L, IsNull);
  lua_setglobal(L, "IsNull");
}

// Returns the type's position in `core.types`, which `AddMethod` and `AddProperty` take. Lookups
// run from the end of that list, so registering a type later gives its members precedence.
size_t AddExposedType(Core& core, std::string_view name, std::function<bool(Object*)> is) {
  ExposedType t;
  t.name = std::string(name);
  t.is = std::move(is);
  lua_newtable(core.L);
  t.methods = luaL_ref(core.L, LUA_REGISTRYINDEX);
  core.types.push_back(std::move(t));
  ForgetMembers(core);
  return core.types.size() - 1;
}

void AddMethod(Core& core, size_t type, std::string_view name, BoundNative fn) {
  if (!core.L || core.disposed || type >= core.types.size()) return;
  lua_State* L = core.L;
  lua_rawgeti(L, LUA_REGISTRYINDEX, core.types[type].methods);
  lua_pushlstring(L, name.data(), name.size());
  PushNative(L, std::move(fn.fn), fn.direct, fn.target);
  lua_rawset(L, -3);
  lua_pop(L, 1);
  ForgetMembers(core);
}

void AddProperty(Core& core, size_t type, std::string_view name, LuaNative get, LuaNative set) {
  if (!core.L || core.disposed || type >= core.types.size()) return;
  ExposedType& t = core.types[type];
  t.getters[std::string(name)] = std::move(get);
  if (set) t.setters[std::string(name)] = std::move(set);
  // A method already merged under this name would otherwise keep hiding the new property from
  // `FastIndex`.
  ForgetMembers(core);
}

}  // namespace engine::lua_detail
