#include "engine/lua/lua_function.h"

#include "engine/lua/lua_core.h"

namespace engine {

LuaResult LuaFunction::CallWith(const Pusher& push, const Reader& read) const {
  LuaResult result;
  lua_detail::Core* core = ref_.core();
  if (!core || !core->Usable()) {
    result.disposed = core != nullptr;
    result.error = core ? "the Lua environment was disposed" : "no function";
    return result;
  }
  if (!ref_.IsFunction()) {
    result.error = "not a function";
    return result;
  }
  lua_detail::CallScope scope(*core);
  lua_State* L = core->L;
  const int base = lua_gettop(L);
  ref_.Push(L);
  int nargs = 0;
  try {
    nargs = push ? push(L) : 0;
  } catch (const std::exception& e) {
    lua_settop(L, base);
    result.error = std::string("bad argument: ") + e.what();
    return result;
  }
  if (!lua_detail::PCall(L, nargs, LUA_MULTRET, result)) {
    lua_settop(L, base);
    return result;
  }
  const int count = lua_gettop(L) - base;
  try {
    if (read) {
      read(L, base + 1, count);
    } else {
      for (int i = 1; i <= count; ++i)
        result.values.push_back(LuaConvert<LuaValue>::To(L, base + i));
    }
  } catch (const std::exception& e) {
    result.ok = false;
    result.error = std::string("bad result: ") + e.what();
  }
  lua_settop(L, base);
  return result;
}

}  // namespace engine
