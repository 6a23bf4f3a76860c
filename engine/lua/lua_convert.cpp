/*
 * Converts vectors, quaternions and colours to fresh tables and back, and maps a dynamic Lua value
 * onto the matching LuaValue alternative. On the way in, CheckTable fixes the index before
 * NumberField reads the fields; on the way out, SetNumberField fills the table just created on top
 * of the stack. A bad table or field leaves as a C++ exception with the stack balanced, which the
 * native call boundary can turn into a Lua error.
 */
#include "engine/lua/lua_convert.h"

namespace engine {
namespace {

// Raw read of a number field; `fallback` when missing, an error when not a number.
float NumberField(lua_State* L, int table, const char* key, float fallback) {
  // `table` must be an absolute index, since the key pushed here shifts what a negative one refers
  // to. The read is raw, so no __index metamethod runs.
  lua_pushstring(L, key);
  lua_rawget(L, table);
  float v = fallback;
  if (!lua_isnil(L, -1)) {
    int ok = 0;
    // Numeric strings pass too: "1.5" reads as 1.5, converted on the pushed copy, so the table
    // keeps its string.
    lua_Number n = lua_tonumberx(L, -1, &ok);
    // Popped before the throw, which would otherwise leave the value on the stack.
    lua_pop(L, 1);
    if (!ok) throw LuaArgError(std::string("field '") + key + "' must be a number");
    return static_cast<float>(n);
  }
  lua_pop(L, 1);
  return v;
}

void SetNumberField(lua_State* L, const char* key, float v) {
  lua_pushnumber(L, v);
  lua_setfield(L, -2, key);
}

int CheckTable(lua_State* L, int i) {
  if (!lua_istable(L, i)) lua_detail::ThrowBadArg(L, i, "table");
  return lua_absindex(L, i);
}

}  // namespace

std::string LuaConvert<std::string>::To(lua_State* L, int i) {
  const int t = lua_type(L, i);
  if (t != LUA_TSTRING && t != LUA_TNUMBER) lua_detail::ThrowBadArg(L, i, "string");
  // A copy, so that a number argument is not turned into a string in place.
  lua_pushvalue(L, i);
  size_t len = 0;
  const char* s = lua_tolstring(L, -1, &len);
  // Copied by length, so embedded zeros survive, and before the pop, after which Lua may collect
  // the string.
  std::string out(s, len);
  lua_pop(L, 1);
  return out;
}

void LuaConvert<LuaValue>::Push(lua_State* L, const LuaValue& v) {
  std::visit(
      [L](const auto& x) {
        using X = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<X, std::monostate>) {
          lua_pushnil(L);
        } else {
          LuaConvert<X>::Push(L, x);
        }
      },
      v);
}

LuaValue LuaConvert<LuaValue>::To(lua_State* L, int i) {
  switch (lua_type(L, i)) {
    case LUA_TNONE:
    case LUA_TNIL:
      return std::monostate{};
    case LUA_TBOOLEAN:
      return lua_toboolean(L, i) != 0;
    case LUA_TNUMBER:
      // Keeps Lua's number subtype: 3 arrives as an int64 and 3.0 as a double, so pushing the
      // value back gives the same subtype.
      if (lua_isinteger(L, i)) return static_cast<std::int64_t>(lua_tointeger(L, i));
      return static_cast<double>(lua_tonumber(L, i));
    case LUA_TSTRING:
      return LuaConvert<std::string>::To(L, i);
    case LUA_TUSERDATA:
      if (lua_detail::IsObjectHandle(L, i)) return lua_detail::ToObject(L, i, false);
      return LuaRef::FromStack(L, i);
    default:
      return LuaRef::FromStack(L, i);
  }
}

void LuaConvert<Vec2>::Push(lua_State* L, const Vec2& v) {
  lua_createtable(L, 0, 2);
  SetNumberField(L, "x", v.x);
  SetNumberField(L, "y", v.y);
}
// C++ leaves the order of these reads open; that is harmless because each one restores the stack,
// and only which of two bad fields gets reported can vary.
Vec2 LuaConvert<Vec2>::To(lua_State* L, int i) {
  const int t = CheckTable(L, i);
  return Vec2(NumberField(L, t, "x", 0), NumberField(L, t, "y", 0));
}

void LuaConvert<Vec3>::Push(lua_State* L, const Vec3& v) {
  lua_createtable(L, 0, 3);
  SetNumberField(L, "x", v.x);
  SetNumberField(L, "y", v.y);
  SetNumberField(L, "z", v.z);
}
Vec3 LuaConvert<Vec3>::To(lua_State* L, int i) {
  const int t = CheckTable(L, i);
  return Vec3(NumberField(L, t, "x", 0), NumberField(L, t, "y", 0), NumberField(L, t, "z", 0));
}

void LuaConvert<Vec4>::Push(lua_State* L, const Vec4& v) {
  lua_createtable(L, 0, 4);
  SetNumberField(L, "x", v.x);
  SetNumberField(L, "y", v.y);
  SetNumberField(L, "z", v.z);
  SetNumberField(L, "w", v.w);
}
Vec4 LuaConvert<Vec4>::To(lua_State* L, int i) {
  const int t = CheckTable(L, i);
  return Vec4(NumberField(L, t, "x", 0), NumberField(L, t, "y", 0), NumberField(L, t, "z", 0),
              NumberField(L, t, "w", 0));
}

void LuaConvert<Quat>::Push(lua_State* L, const Quat& q) {
  lua_createtable(L, 0, 4);
  SetNumberField(L, "x", q.x);
  SetNumberField(L, "y", q.y);
  SetNumberField(L, "z", q.z);
  SetNumberField(L, "w", q.w);
}
// An empty table gives the identity rotation, as w falls back to 1.
Quat LuaConvert<Quat>::To(lua_State* L, int i) {
  const int t = CheckTable(L, i);
  // glm's constructor takes w first.
  return Quat(NumberField(L, t, "w", 1), NumberField(L, t, "x", 0), NumberField(L, t, "y", 0),
              NumberField(L, t, "z", 0));
}

void LuaConvert<Color>::Push(lua_State* L, const Color& c) {
  lua_createtable(L, 0, 4);
  SetNumberField(L, "r", c.r);
  SetNumberField(L, "g", c.g);
  SetNumberField(L, "b", c.b);
  SetNumberField(L, "a", c.a);
}
Color LuaConvert<Color>::To(lua_State* L, int i) {
  const int t = CheckTable(L, i);
  return Color{NumberField(L, t, "r", 0), NumberField(L, t, "g", 0), NumberField(L, t, "b", 0),
               NumberField(L, t, "a", 1)};
}

}  // namespace engine
