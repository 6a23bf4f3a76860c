// Shared by the script API installers (here and the host's): argument helpers, the extra
// conversions the host types need (optionals, lists, enumerations, JSON values as tables), static
// properties on a type's table and events as subscription tables.
#pragma once

#include <lua.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/lua/lua_env.h"
#include "engine/render/bounds.h"
#include "engine/render/ray.h"
#include "src/foundation/core/event.h"
#include "src/scripting/api/script_api.h"

namespace engine {

template <class T>
struct LuaConvert<std::optional<T>> {
  static void Push(lua_State* L, const std::optional<T>& v) {
    if (v) {
      LuaConvert<T>::Push(L, *v);
    } else {
      lua_pushnil(L);
    }
  }
  static std::optional<T> To(lua_State* L, int i) {
    if (lua_isnoneornil(L, i)) return std::nullopt;
    return LuaConvert<T>::To(L, i);
  }
};

// Lists cross as arrays (1-based).
template <class T>
struct LuaConvert<std::vector<T>> {
  static void Push(lua_State* L, const std::vector<T>& v) {
    lua_createtable(L, static_cast<int>(v.size()), 0);
    for (std::size_t k = 0; k < v.size(); ++k) {
      LuaConvert<T>::Push(L, v[k]);
      lua_rawseti(L, -2, static_cast<lua_Integer>(k + 1));
    }
  }
  static std::vector<T> To(lua_State* L, int i) {
    if (lua_isnoneornil(L, i)) return {};
    if (!lua_istable(L, i)) lua_detail::ThrowBadArg(L, i, "array table");
    i = lua_absindex(L, i);
    std::vector<T> out;
    const lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, i));
    out.reserve(static_cast<std::size_t>(n));
    for (lua_Integer k = 1; k <= n; ++k) {
      lua_rawgeti(L, i, k);
      try {
        out.push_back(LuaConvert<T>::To(L, -1));
      } catch (...) {
        lua_pop(L, 1);
        throw;
      }
      lua_pop(L, 1);
    }
    return out;
  }
};

// Enumerations cross as their numbers.
template <class T>
struct LuaConvert<T, std::enable_if_t<std::is_enum_v<T>>> {
  using U = std::underlying_type_t<T>;
  static void Push(lua_State* L, T v) { LuaConvert<U>::Push(L, static_cast<U>(v)); }
  static T To(lua_State* L, int i) { return static_cast<T>(LuaConvert<U>::To(L, i)); }
};

template <>
struct LuaTypeNaming<Rect> {
  static LuaTypeName Name() { return LuaTypeName{"Rect", std::nullopt, 0, false, nullptr}; }
};

// Rectangles cross as {x, y, width, height}.
template <>
struct LuaConvert<Rect> {
  static void Push(lua_State* L, const Rect& r) {
    lua_createtable(L, 0, 4);
    lua_pushnumber(L, r.x);
    lua_setfield(L, -2, "x");
    lua_pushnumber(L, r.y);
    lua_setfield(L, -2, "y");
    lua_pushnumber(L, r.width);
    lua_setfield(L, -2, "width");
    lua_pushnumber(L, r.height);
    lua_setfield(L, -2, "height");
  }
  static Rect To(lua_State* L, int i) {
    if (!lua_istable(L, i)) lua_detail::ThrowBadArg(L, i, "rectangle table");
    i = lua_absindex(L, i);
    Rect r;
    float* fields[] = {&r.x, &r.y, &r.width, &r.height};
    const char* names[] = {"x", "y", "width", "height"};
    // Raw reads: an argument's metamethods never run inside the host's frames.
    for (int k = 0; k < 4; ++k) {
      lua_pushstring(L, names[k]);
      lua_rawget(L, i);
      *fields[k] = static_cast<float>(lua_tonumber(L, -1));
      lua_pop(L, 1);
    }
    return r;
  }
};

// Rays cross as {origin = Vec3, direction = Vec3}, bounds as {center = Vec3, extents = Vec3}.
template <>
struct LuaConvert<Ray> {
  static void Push(lua_State* L, const Ray& r) {
    lua_createtable(L, 0, 2);
    LuaConvert<Vec3>::Push(L, r.origin);
    lua_setfield(L, -2, "origin");
    LuaConvert<Vec3>::Push(L, r.direction);
    lua_setfield(L, -2, "direction");
  }
  static Ray To(lua_State* L, int i) {
    if (!lua_istable(L, i)) lua_detail::ThrowBadArg(L, i, "ray table");
    i = lua_absindex(L, i);
    lua_getfield(L, i, "origin");
    const Vec3 origin = lua_isnil(L, -1) ? Vec3(0) : LuaConvert<Vec3>::To(L, -1);
    lua_getfield(L, i, "direction");
    const Vec3 direction = lua_isnil(L, -1) ? Vec3(0, 0, 1) : LuaConvert<Vec3>::To(L, -1);
    lua_pop(L, 2);
    return Ray(origin, direction);
  }
};

template <>
struct LuaConvert<Bounds> {
  static void Push(lua_State* L, const Bounds& b) {
    lua_createtable(L, 0, 2);
    LuaConvert<Vec3>::Push(L, b.center);
    lua_setfield(L, -2, "center");
    LuaConvert<Vec3>::Push(L, b.extents);
    lua_setfield(L, -2, "extents");
  }
  static Bounds To(lua_State* L, int i) {
    if (!lua_istable(L, i)) lua_detail::ThrowBadArg(L, i, "bounds table");
    i = lua_absindex(L, i);
    lua_getfield(L, i, "center");
    const Vec3 center = lua_isnil(L, -1) ? Vec3(0) : LuaConvert<Vec3>::To(L, -1);
    lua_getfield(L, i, "extents");
    const Vec3 extents = lua_isnil(L, -1) ? Vec3(0) : LuaConvert<Vec3>::To(L, -1);
    lua_pop(L, 2);
    return Bounds{center, extents};
  }
};

}  // namespace engine

namespace mossbay::script_api {

template <class T>
T Arg(lua_State* L, int i) {
  return engine::LuaConvert<T>::To(L, i);
}
// The argument, or `fallback` when it is missing or nil.
template <class T>
T Opt(lua_State* L, int i, T fallback) {
  return lua_isnoneornil(L, i) ? fallback : Arg<T>(L, i);
}
template <class... R>
int Push(lua_State* L, const R&... r) {
  (engine::LuaConvert<R>::Push(L, r), ...);
  return static_cast<int>(sizeof...(R));
}

// A Lua function argument as a host callback; empty for nil, an error for anything else.
template <class Sig>
std::function<Sig> CallbackArg(lua_State* L, int i) {
  if (lua_isnoneornil(L, i)) return {};
  if (!lua_isfunction(L, i)) engine::lua_detail::ThrowBadArg(L, i, "function");
  engine::LuaCallback<Sig> cb{engine::LuaFunction(engine::LuaRef::FromStack(L, i))};
  return [cb](auto&&... a) { return cb(std::forward<decltype(a)>(a)...); };
}

// Any JSON value as plain Lua values: objects and arrays as tables, binary as a byte string.
void PushJson(lua_State* L, const nlohmann::json& j);
void PushJson(lua_State* L, const nlohmann::ordered_json& j);

// Read and write members of a global table that are backed by host state (`Type.Mute = true`).
// Names not listed here stay plain fields of the table.
class StaticProperties {
 public:
  using Getter = std::function<int(lua_State*)>;        // pushes the value
  using Setter = std::function<void(lua_State*, int)>;  // reads the value at the index

  template <class T>
  StaticProperties& Add(std::string name, std::function<T()> get, std::function<void(T)> set = {}) {
    Entry& e = entries_[std::move(name)];
    e.get = [get](lua_State* L) { return Push(L, get()); };
    if (set) e.set = [set](lua_State* L, int i) { set(Arg<T>(L, i)); };
    e.type = engine::LuaTypeOf<T>();
    return *this;
  }
  // Sets the metatable of the global table `tablePath` (created when missing); on a table
  // that already has static properties, adds these names to them.
  void Install(engine::LuaEnv& env, std::string_view tablePath);

  struct Entry {
    Getter get;
    Setter set;
    engine::LuaTypeName type;
  };

 private:
  std::map<std::string, Entry, std::less<>> entries_;
};

// --- events -----------------------------------------------------------------------------------
//
// An event reaches scripts as a table of two functions: Add(fn) subscribes a Lua function and
// answers its handle (an integer); Remove(handle) ends that subscription and answers whether it
// was one. The function receives the event's arguments. Once its environment is disposed a
// subscription does nothing and drops itself at the next raise.

template <class... Args>
using EventSource = std::function<Event<Args...>*()>;  // null: the owner is gone

namespace detail {
[[noreturn]] void ThrowGone();

template <class... Args>
engine::LuaNative EventAdd(EventSource<Args...> source) {
  return [source](lua_State* L) -> int {
    Event<Args...>* ev = source();
    if (!ev) ThrowGone();
    if (!lua_isfunction(L, 1)) engine::lua_detail::ThrowBadArg(L, 1, "function");
    engine::LuaCallback<void(std::decay_t<Args>...)> cb{
        engine::LuaFunction(engine::LuaRef::FromStack(L, 1))};
    auto id = std::make_shared<EventHandle>(0);
    *id = ev->Subscribe([ev, cb, id](Args... a) {
      if (!cb.valid()) {
        ev->Unsubscribe(*id);
        return;
      }
      cb(a...);
    });
    return Push(L, *id);
  };
}

template <class... Args>
engine::LuaNative EventRemove(EventSource<Args...> source) {
  return [source](lua_State* L) -> int {
    Event<Args...>* ev = source();
    if (!ev) ThrowGone();
    return Push(L, ev->Unsubscribe(Arg<EventHandle>(L, 1)));
  };
}
}  // namespace detail

// A static event as the global table `path`.
template <class... Args>
void ExposeEvent(engine::LuaEnv& env, std::string_view path, Event<Args...>& ev) {
  EventSource<Args...> source = [&ev] { return &ev; };
  env.Expose(path)
      .Function("Add", detail::EventAdd<Args...>(source),
                engine::LuaSig("(fn: function) -> integer"))
      .Function("Remove", detail::EventRemove<Args...>(source),
                engine::LuaSig("(handle: integer) -> boolean"));
}

// Pushes the subscription table of an event that lives in an engine object.
template <class T, class M, class... Args>
int PushMemberEvent(lua_State* L, T* owner, Event<Args...> M::*member) {
  static_assert(std::is_base_of_v<M, T>, "the event must be a member of the object");
  engine::Ref<T> ref(owner);
  EventSource<Args...> source = [ref, member]() -> Event<Args...>* {
    T* o = ref.get();
    return o ? &(o->*member) : nullptr;
  };
  lua_createtable(L, 0, 2);
  engine::lua_detail::PushNative(L, detail::EventAdd<Args...>(source));
  lua_setfield(L, -2, "Add");
  engine::lua_detail::PushNative(L, detail::EventRemove<Args...>(source));
  lua_setfield(L, -2, "Remove");
  return 1;
}

// The same for an event of a shared record; the subscription table does not keep the record.
template <class T, class... Args>
int PushRecordEvent(lua_State* L, const std::shared_ptr<T>& owner, Event<Args...> T::*member) {
  std::weak_ptr<T> weak = owner;
  EventSource<Args...> source = [weak, member]() -> Event<Args...>* {
    std::shared_ptr<T> o = weak.lock();
    return o ? &(o.get()->*member) : nullptr;
  };
  lua_createtable(L, 0, 2);
  engine::lua_detail::PushNative(L, detail::EventAdd<Args...>(source));
  lua_setfield(L, -2, "Add");
  engine::lua_detail::PushNative(L, detail::EventRemove<Args...>(source));
  lua_setfield(L, -2, "Remove");
  return 1;
}

// Starts a host routine on the CoroutineManager's host: its id, or 0 when it could not start.
// Routine-returning operations reach scripts this way.
std::int64_t StartOnCoroutineHost(engine::Routine routine);

// A Lua value as JSON: tables with keys 1..n as arrays, other tables as objects (string keys),
// an empty table as an empty object. Functions, userdata and nesting deeper than 32 throw.
nlohmann::ordered_json ToJson(lua_State* L, int index);

// A plain record read from a table through its from_json (an empty table reads as an empty
// list for list types); a bad table throws LuaArgError.
template <class T>
T FromTable(lua_State* L, int index) {
  nlohmann::ordered_json j = ToJson(L, index);
  if constexpr (requires(T t) { t.push_back(t.front()); }) {
    if (j.is_object() && j.empty()) j = nlohmann::ordered_json::array();
  }
  try {
    return j.get<T>();
  } catch (const nlohmann::json::exception& e) {
    throw engine::LuaArgError(std::string("bad record table: ") + e.what());
  }
}
template <class T>
int PushTable(lua_State* L, const T& value) {
  nlohmann::ordered_json j = value;
  PushJson(L, j);
  return 1;
}

}  // namespace mossbay::script_api
