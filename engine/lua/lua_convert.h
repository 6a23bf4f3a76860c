// Conversions between C++ values and the Lua stack, one LuaConvert<T> per type:
// Push(L, value) and To(L, index), which throws LuaArgError instead of raising a Lua error.
//
// By-value types cross as plain tables with named number fields: Vec2 {x, y}, Vec3 {x, y, z},
// Vec4 and Quat {x, y, z, w}, Color {r, g, b, a}. Missing fields read as the type's default
// (w = 1 for Quat, a = 1 for Color). Engine objects cross as weak handles (see lua_env.h).
#pragma once

#include <lua.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/value_types.h"
#include "engine/lua/lua_ref.h"

namespace engine {

struct LuaArgError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

namespace lua_detail {
[[noreturn]] void ThrowBadArg(lua_State* L, int index, const char* expected);
void PushObject(lua_State* L, Object* object);
// Null for nil; throws for a non-object and, when `live` is asked, for a destroyed one.
Ref<Object> ToObject(lua_State* L, int index, bool live);
// The live object of a handle without copying the handle; null for nil; throws otherwise.
Object* ToLiveObject(lua_State* L, int index);
bool IsObjectHandle(lua_State* L, int index);
// A handle that owns its object (assets); ToKeptObject answers that owner, or null for a handle
// that only observes (scene objects) and for nil.
void PushKeptObject(lua_State* L, std::shared_ptr<Object> object);
std::shared_ptr<Object> ToKeptObject(lua_State* L, int index);
}  // namespace lua_detail

template <class T, class Enable = void>
struct LuaConvert;

template <>
struct LuaConvert<bool> {
  static void Push(lua_State* L, bool v) { lua_pushboolean(L, v); }
  static bool To(lua_State* L, int i) { return lua_toboolean(L, i) != 0; }
};

template <class T>
struct LuaConvert<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Push(lua_State* L, T v) { lua_pushinteger(L, static_cast<lua_Integer>(v)); }
  static T To(lua_State* L, int i) {
    int ok = 0;
    lua_Integer v = lua_tointegerx(L, i, &ok);
    if (!ok) lua_detail::ThrowBadArg(L, i, "integer");
    if (!std::in_range<T>(v)) lua_detail::ThrowBadArg(L, i, "integer in range");
    return static_cast<T>(v);
  }
};

template <class T>
struct LuaConvert<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
  static T To(lua_State* L, int i) {
    int ok = 0;
    lua_Number v = lua_tonumberx(L, i, &ok);
    if (!ok) lua_detail::ThrowBadArg(L, i, "number");
    return static_cast<T>(v);
  }
};

template <>
struct LuaConvert<std::string> {
  static void Push(lua_State* L, const std::string& v) { lua_pushlstring(L, v.data(), v.size()); }
  static std::string To(lua_State* L, int i);  // strings, and numbers in Lua's own format
};
template <>
struct LuaConvert<std::string_view> {
  static void Push(lua_State* L, std::string_view v) { lua_pushlstring(L, v.data(), v.size()); }
};
template <>
struct LuaConvert<const char*> {
  static void Push(lua_State* L, const char* v) { lua_pushstring(L, v); }
};
template <>
struct LuaConvert<char*> {
  static void Push(lua_State* L, const char* v) { lua_pushstring(L, v); }
};
template <>
struct LuaConvert<std::nullptr_t> {
  static void Push(lua_State* L, std::nullptr_t) { lua_pushnil(L); }
};
template <>
struct LuaConvert<std::monostate> {
  static void Push(lua_State* L, std::monostate) { lua_pushnil(L); }
};

template <>
struct LuaConvert<LuaRef> {
  static void Push(lua_State* L, const LuaRef& v) { v.Push(L); }
  static LuaRef To(lua_State* L, int i) { return LuaRef::FromStack(L, i); }
};
template <>
struct LuaConvert<LuaValue> {
  static void Push(lua_State* L, const LuaValue& v);
  static LuaValue To(lua_State* L, int i);
};

// Raw pointers to engine objects: nil is null; a destroyed handle raises an error.
template <class T>
struct LuaConvert<T*, std::enable_if_t<std::is_base_of_v<Object, T>>> {
  static void Push(lua_State* L, T* v) { lua_detail::PushObject(L, v); }
  static T* To(lua_State* L, int i) {
    Object* o = lua_detail::ToLiveObject(L, i);
    if (!o) return nullptr;
    // The exact type needs no search of the class tree.
    if constexpr (std::is_final_v<T> || !std::is_polymorphic_v<T>) {
    } else if (typeid(*o) == typeid(T)) {
      return static_cast<T*>(o);
    }
    auto* t = dynamic_cast<T*>(o);
    if (!t) lua_detail::ThrowBadArg(L, i, "object of another type");
    return t;
  }
};
// Owned objects (assets): the handle shares ownership, so the asset lives while scripts hold it.
// Taking one back needs a handle that owns its object.
template <class T>
struct LuaConvert<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
  static void Push(lua_State* L, const std::shared_ptr<T>& v) {
    lua_detail::PushKeptObject(L, std::static_pointer_cast<Object>(v));
  }
  static std::shared_ptr<T> To(lua_State* L, int i) {
    if (lua_isnoneornil(L, i)) return nullptr;
    std::shared_ptr<Object> kept = lua_detail::ToKeptObject(L, i);
    if (!kept) lua_detail::ThrowBadArg(L, i, "asset");
    auto t = std::dynamic_pointer_cast<T>(kept);
    if (!t) lua_detail::ThrowBadArg(L, i, "asset of another type");
    return t;
  }
};
// Handles: a destroyed object arrives as a dead handle, for the callee to test.
template <class T>
struct LuaConvert<Ref<T>> {
  static void Push(lua_State* L, const Ref<T>& v) { lua_detail::PushObject(L, v.get()); }
  static Ref<T> To(lua_State* L, int i) {
    Ref<Object> r = lua_detail::ToObject(L, i, false);
    if (!r.live()) return Ref<T>();
    auto* t = dynamic_cast<T*>(r.get());
    if (!t) lua_detail::ThrowBadArg(L, i, "object of another type");
    return Ref<T>(t);
  }
};

#define ENGINE_LUA_VALUE_CONVERT(T)             \
  template <>                                   \
  struct LuaConvert<T> {                        \
    static void Push(lua_State* L, const T& v); \
    static T To(lua_State* L, int i);           \
  };
ENGINE_LUA_VALUE_CONVERT(Vec2)
ENGINE_LUA_VALUE_CONVERT(Vec3)
ENGINE_LUA_VALUE_CONVERT(Vec4)
ENGINE_LUA_VALUE_CONVERT(Quat)
ENGINE_LUA_VALUE_CONVERT(Color)
// Waits are opaque userdata made by the script functions WaitSeconds(), WaitNextFrame()...
ENGINE_LUA_VALUE_CONVERT(Wait)
#undef ENGINE_LUA_VALUE_CONVERT

}  // namespace engine
