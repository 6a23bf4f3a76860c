// JSON values as Lua tables, static properties on global tables, and event helpers.
#include "src/scripting/api/api_support.h"

#include "src/foundation/routines/coroutine_manager.h"

#include <map>
#include <memory>
#include <new>
#include <string>

namespace mossbay::script_api {

namespace {

// Pushes one Lua value for any JSON value, so a caller can treat a nested object like a number:
// after each recursive call exactly one more slot is in use. As a template it serves both the
// sorted and the ordered JSON type.
template <class Json>
void PushJsonValue(lua_State* L, const Json& j) {
  // A level keeps its table and the current key on the stack while it recurses, so slots are
  // reserved per level. lua_checkstack reports failure by its result, which becomes a C++
  // exception here instead of a Lua error.
  if (!lua_checkstack(L, 4)) throw engine::LuaArgError("JSON value too deep");
  switch (j.type()) {
    case nlohmann::json::value_t::object:
      lua_createtable(L, 0, static_cast<int>(j.size()));
      for (auto it = j.begin(); it != j.end(); ++it) {
        lua_pushlstring(L, it.key().data(), it.key().size());
        PushJsonValue(L, it.value());
        // The stack is table, key, value, hence -3. A null member is pushed as nil, so {"a": null}
        // arrives as a table without the key a.
        lua_rawset(L, -3);
      }
      return;
    case nlohmann::json::value_t::array: {
      lua_createtable(L, static_cast<int>(j.size()), 0);
      lua_Integer k = 1;
      for (const auto& v : j) {
        PushJsonValue(L, v);
        // k advances for null elements too, which keeps positions: [1, null, 3] sets t[1] and t[3]
        // and leaves t[2] nil.
        lua_rawseti(L, -2, k++);
      }
      return;
    }
    case nlohmann::json::value_t::string: {
      const auto& s = j.template get_ref<const std::string&>();
      lua_pushlstring(L, s.data(), s.size());
      return;
    }
    case nlohmann::json::value_t::boolean:
      lua_pushboolean(L, j.template get<bool>());
      return;
    case nlohmann::json::value_t::number_integer:
      lua_pushinteger(L, j.template get<std::int64_t>());
      return;
    case nlohmann::json::value_t::number_unsigned: {
      const auto u = j.template get<std::uint64_t>();
      // Values up to 2^63 - 1 stay integers. From 2^63 on they would wrap to negative numbers, so
      // they become floats and may lose low digits.
      if (u <= static_cast<std::uint64_t>(LUA_MAXINTEGER)) {
        lua_pushinteger(L, static_cast<lua_Integer>(u));
      } else {
        lua_pushnumber(L, static_cast<lua_Number>(u));
      }
      return;
    }
    case nlohmann::json::value_t::number_float:
      lua_pushnumber(L, j.template get<double>());
      return;
    case nlohmann::json::value_t::binary: {
      const auto& b = j.get_binary();
      lua_pushlstring(L, reinterpret_cast<const char*>(b.data()), b.size());
      return;
    }
    default:
      lua_pushnil(L);
  }
}

}  // namespace

namespace {

// Converts the value at i and leaves the stack as it found it, also when it throws. depth is 0 for
// the outermost value and grows by one per enclosing table.
nlohmann::ordered_json ToJsonAt(lua_State* L, int i, int depth) {
  // The pushes below would shift a relative index: -1 would soon name the traversal key instead of
  // the table.
  i = lua_absindex(L, i);
  switch (lua_type(L, i)) {
    case LUA_TNIL:
    case LUA_TNONE:
      return nullptr;
    case LUA_TBOOLEAN:
      return lua_toboolean(L, i) != 0;
    case LUA_TNUMBER:
      if (lua_isinteger(L, i)) return static_cast<std::int64_t>(lua_tointeger(L, i));
      return static_cast<double>(lua_tonumber(L, i));
    case LUA_TSTRING: {
      std::size_t n = 0;
      const char* s = lua_tolstring(L, i, &n);
      return std::string(s, n);
    }
    case LUA_TTABLE:
      break;
    default:
      throw engine::LuaArgError(std::string("cannot store a ") + luaL_typename(L, i));
  }
  // Checked after the scalars have returned, so depth 33 is refused for tables alone. This also
  // ends the recursion on a table that contains itself.
  if (depth > 32) throw engine::LuaArgError("table nested too deeply");
  const lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, i));
  lua_Integer count = 0;
  lua_pushnil(L);
  while (lua_next(L, i) != 0) {
    ++count;
    lua_pop(L, 1);
  }
  // A list has as many entries as its length. {10, 20} gives n = 2 and count = 2; {10, 20, x = 1}
  // gives count = 3, takes the record path and throws on its integer keys.
  if (n > 0 && count == n) {
    auto out = nlohmann::ordered_json::array();
    for (lua_Integer k = 1; k <= n; ++k) {
      lua_rawgeti(L, i, k);
      try {
        out.push_back(ToJsonAt(L, -1, depth + 1));
      } catch (...) {
        lua_pop(L, 1);
        throw;
      }
      lua_pop(L, 1);
    }
    return out;
  }
  auto out = nlohmann::ordered_json::object();
  lua_pushnil(L);
  while (lua_next(L, i) != 0) {
    // The type is tested before lua_tostring sees the key: that call turns a number key into a
    // string in place, which would break lua_next.
    if (lua_type(L, -2) != LUA_TSTRING) {
      lua_pop(L, 2);
      throw engine::LuaArgError("record tables take string keys");
    }
    try {
      out[lua_tostring(L, -2)] = ToJsonAt(L, -1, depth + 1);
    } catch (...) {
      lua_pop(L, 2);
      throw;
    }
    lua_pop(L, 1);
  }
  return out;
}

}  // namespace

std::int64_t StartOnCoroutineHost(engine::Routine routine) {
  CoroutineManager* manager = CoroutineManager::Instance();
  CoroutineRunner* runner = manager ? manager->runner() : nullptr;
  if (!runner) return 0;
  return static_cast<std::int64_t>(runner->StartRoutine(std::move(routine)));
}

nlohmann::ordered_json ToJson(lua_State* L, int index) {
  return ToJsonAt(L, index, 0);
}

void PushJson(lua_State* L, const nlohmann::json& j) {
  PushJsonValue(L, j);
}
void PushJson(lua_State* L, const nlohmann::ordered_json& j) {
  PushJsonValue(L, j);
}

namespace {

using PropertyMap = std::map<std::string, StaticProperties::Entry, std::less<>>;
constexpr const char* kPropertiesKey = "__staticProperties";
constexpr const char* kPropertiesType = "mossbay.StaticProperties";

// The property map a table's metatable already serves, or null.
std::shared_ptr<PropertyMap>* ExistingMap(lua_State* L, int table) {
  // Nothing is pushed when there is no metatable, so this return needs no pop.
  if (!lua_getmetatable(L, table)) return nullptr;
  lua_getfield(L, -1, kPropertiesKey);
  // Gives null for a missing field or a userdata of another type, so a foreign metatable counts as
  // having no map.
  auto* held = static_cast<std::shared_ptr<PropertyMap>*>(luaL_testudata(L, -1, kPropertiesType));
  lua_pop(L, 2);  // the metatable keeps the userdata alive
  return held;
}

// The __gc handler: Lua frees the block itself but knows nothing of the shared_ptr built in it, so
// its reference is released here.
int CollectMap(lua_State* L) {
  auto* held = static_cast<std::shared_ptr<PropertyMap>*>(lua_touserdata(L, 1));
  held->~shared_ptr();
  return 0;
}

}  // namespace

void StaticProperties::Install(engine::LuaEnv& env, std::string_view tablePath) {
  lua_State* L = env.state();
  if (!L) return;
  engine::LuaTableBuilder builder = env.Expose(tablePath);
  for (const auto& [name, entry] : entries_) builder.Describe(name, entry.type, bool(entry.set));
  const engine::LuaRef table = builder.table();
  const int top = lua_gettop(L);
  table.Push(L);
  // A second installer on the same table (one per area of the host) adds its names to the map
  // the first one set up.
  if (std::shared_ptr<PropertyMap>* existing = ExistingMap(L, -1)) {
    // Both metamethods look names up in this same map, so the additions take effect at once; a
    // name already present gets the new entry.
    for (const auto& [name, entry] : entries_) (**existing)[name] = entry;
    lua_settop(L, top);
    return;
  }
  // A copy shared by the userdata and the two closures, so this StaticProperties object may go
  // away after Install.
  auto entries = std::make_shared<PropertyMap>(entries_);
  lua_createtable(L, 0, 3);
  new (lua_newuserdatauv(L, sizeof(std::shared_ptr<PropertyMap>), 0))
      std::shared_ptr<PropertyMap>(entries);
  // True only on first registration in this Lua state. __gc must be in place before
  // lua_setmetatable, because Lua marks an object for finalization at that moment.
  if (luaL_newmetatable(L, kPropertiesType)) {
    lua_pushcfunction(L, &CollectMap);
    lua_setfield(L, -2, "__gc");
  }
  lua_setmetatable(L, -2);
  lua_setfield(L, -2, kPropertiesKey);
  // __index(t, k): only reached for names the table does not hold itself.
  engine::lua_detail::PushNative(L, [entries](lua_State* S) -> int {
    if (lua_type(S, 2) != LUA_TSTRING) return 0;
    auto it = entries->find(std::string_view(lua_tostring(S, 2)));
    if (it == entries->end()) return 0;
    return it->second.get(S);
  });
  lua_setfield(L, -2, "__index");
  // __newindex(t, k, v)
  engine::lua_detail::PushNative(L, [entries](lua_State* S) -> int {
    if (lua_type(S, 2) == LUA_TSTRING) {
      auto it = entries->find(std::string_view(lua_tostring(S, 2)));
      if (it != entries->end()) {
        if (!it->second.set) {
          throw engine::LuaArgError(std::string("'") + lua_tostring(S, 2) + "' is read-only");
        }
        it->second.set(S, 3);
        return 0;
      }
    }
    // Cuts the stack to t, k, v so that rawset takes the right pair. A raw write stores the plain
    // field without entering __newindex again.
    lua_settop(S, 3);
    lua_rawset(S, 1);
    return 0;
  });
  lua_setfield(L, -2, "__newindex");
  lua_setmetatable(L, -2);
  lua_settop(L, top);
}

namespace detail {
// Raised when an event's source answers null. It does not return, so its callers may dereference
// the event right after the check.
void ThrowGone() {
  throw engine::LuaArgError("attempt to use a destroyed object");
}
}  // namespace detail

}  // namespace mossbay::script_api
