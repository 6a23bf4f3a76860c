// Engine objects as weak handles in userdata, with members from exposed types and the registry.
#include <string>
#include <typeindex>

#include "engine/core/type_registry.h"
#include "engine/lua/lua_core.h"

namespace engine::lua_detail {
namespace {

struct ObjectHandle {
  Ref<Object> ref;
};

ObjectHandle* TestHandle(lua_State* L, int i) {
  return static_cast<ObjectHandle*>(luaL_testudata(L, i, kObjectMeta));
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

void* FieldAddress(Object* o, std::string_view key, const FieldDesc*& field) {
  const TypeDesc* desc = Types::Of(o);
  if (!desc) return nullptr;
  const TypeDesc* declaring = nullptr;
  field = desc->FindField(key, &declaring);
  if (!field || !declaring || !field->address) return nullptr;
  void* owner = declaring->Owner(o);
  return owner ? field->address(owner) : nullptr;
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

int HandleGc(lua_State* L) {
  if (ObjectHandle* h = TestHandle(L, 1)) h->~ObjectHandle();
  return 0;
}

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

void PushObject(lua_State* L, Object* object) {
  if (!object) {
    lua_pushnil(L);
    return;
  }
  void* mem = lua_newuserdatauv(L, sizeof(ObjectHandle), 0);
  new (mem) ObjectHandle{Ref<Object>(object)};
  luaL_setmetatable(L, kObjectMeta);
}

Ref<Object> ToObject(lua_State* L, int index, bool live) {
  if (lua_isnoneornil(L, index)) return {};
  ObjectHandle* h = TestHandle(L, index);
  if (!h) ThrowBadArg(L, index, "engine object");
  if (live && !h->ref.live()) throw LuaArgError("attempt to use a destroyed object");
  return h->ref;
}

void InstallObjectSupport(lua_State* L, Core& core) {
  luaL_newmetatable(L, kObjectMeta);
  PushNative(L, IndexHandler(&core));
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
  lua_pop(L, 1);
  lua_pushcfunction(L, IsNull);
  lua_setglobal(L, "IsNull");
}

size_t AddExposedType(Core& core, std::string_view name, std::function<bool(Object*)> is) {
  ExposedType t;
  t.name = std::string(name);
  t.is = std::move(is);
  lua_newtable(core.L);
  t.methods = luaL_ref(core.L, LUA_REGISTRYINDEX);
  core.types.push_back(std::move(t));
  return core.types.size() - 1;
}

void AddMethod(Core& core, size_t type, std::string_view name, LuaNative fn) {
  if (!core.L || core.disposed || type >= core.types.size()) return;
  lua_State* L = core.L;
  lua_rawgeti(L, LUA_REGISTRYINDEX, core.types[type].methods);
  lua_pushlstring(L, name.data(), name.size());
  PushNative(L, std::move(fn));
  lua_rawset(L, -3);
  lua_pop(L, 1);
}

void AddProperty(Core& core, size_t type, std::string_view name, LuaNative get, LuaNative set) {
  if (!core.L || core.disposed || type >= core.types.size()) return;
  ExposedType& t = core.types[type];
  t.getters[std::string(name)] = std::move(get);
  if (set) t.setters[std::string(name)] = std::move(set);
}

}  // namespace engine::lua_detail
