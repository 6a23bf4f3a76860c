// Values that cross between C++ and a Lua environment: opaque references to Lua values and
// the small dynamic value used where a signature is not known in advance.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/object.h"

struct lua_State;

namespace engine {

namespace lua_detail {
struct Core;
}

class LuaRef;

// nil, boolean, integer, number, string, any other Lua value by reference, engine object.
using LuaValue =
    std::variant<std::monostate, bool, std::int64_t, double, std::string, LuaRef, Ref<Object>>;

enum class LuaType { None, Nil, Boolean, Number, String, Table, Function, Thread, Userdata };

// A Lua value kept alive for C++ (a registry slot). Copies share the slot. Once the environment
// is disposed the ref is invalid and every operation on it answers nothing.
class LuaRef {
 public:
  LuaRef() = default;

  bool valid() const;
  LuaType type() const;
  bool IsTable() const { return type() == LuaType::Table; }
  bool IsFunction() const { return type() == LuaType::Function; }

  // Raw field access on a table (no metamethods); nil for anything else.
  LuaValue Get(std::string_view key) const;
  bool Set(std::string_view key, const LuaValue& value) const;
  // The same by array index, and the raw length (0 for anything but a table).
  LuaValue Get(std::int64_t index) const;
  std::int64_t Length() const;

  // Binding internals: a ref to the value at `index`, pushing it back (nil when invalid).
  static LuaRef FromStack(lua_State* L, int index);
  bool Push(lua_State* L) const;
  lua_detail::Core* core() const;
  // The registry slot, or LUA_NOREF (binding internals, for hot call paths).
  int slot() const;

 private:
  struct Slot;
  std::shared_ptr<Slot> slot_;
};

}  // namespace engine
