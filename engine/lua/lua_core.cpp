/*
 * Carries calls across the boundary between C++ and Lua in both directions and manages the
 * lifetime of the core behind a state. Calls into Lua run under MessageHandler, which parks the
 * traceback in the registry until PCallDone moves it into the result. Calls out of Lua enter a
 * closure built by PushNative, whose trampoline turns C++ exceptions into Lua errors. A core let
 * go in the middle of a call is only marked, and the end of that call finishes it.
 */
#include "engine/lua/lua_core.h"

#include <cstdio>

#include "engine/core/log.h"

namespace engine::lua_detail {
namespace {

constexpr const char* kTracebackKey = "engine.traceback";
constexpr const char* kNativeMeta = "engine.native";

// Message handler: keeps the message as the error value and the traceback beside it.
int MessageHandler(lua_State* L) {
  if (!lua_isstring(L, 1)) {
    if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING) {
      lua_replace(L, 1);
    } else {
      // A __tostring that returned a non-string has left its result on the stack; the settop below
      // drops it.
      lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
      lua_replace(L, 1);
    }
  }
  lua_settop(L, 1);
  // Taken here because the failed frames are still on the stack, which lua_pcall unwinds before it
  // returns. Level 1 leaves out the handler itself.
  luaL_traceback(L, L, nullptr, 1);
  lua_setfield(L, LUA_REGISTRYINDEX, kTracebackKey);
  return 1;
}

// Runs the C++ side with every local confined here; answers -1 with the message in `buf`.
// Lua's own errors (exceptions of its C++ build) pass on to the protected call that awaits
// them, unwinding these frames.
int RunNative(lua_State* L, LuaNative& fn, char* buf, size_t size) {
  try {
    return fn(L);
  } catch (const std::exception& e) {
    std::snprintf(buf, size, "%s", e.what());
  }
  return -1;
}

// Every exposed C++ function goes through here. No C++ object is alive when lua_error runs.
int NativeTrampoline(lua_State* L) {
  auto* fn = static_cast<LuaNative*>(lua_touserdata(L, lua_upvalueindex(1)));
  Core* core = CoreOf(L);
  if (!fn || !core || core->disposed) return luaL_error(L, "the Lua environment was disposed");
  char message[1024];
  int n = RunNative(L, *fn, message, sizeof message);
  if (n >= 0) return n;
  // Prefixes the script position of the caller, as luaL_error does.
  luaL_where(L, 1);
  lua_pushstring(L, message);
  lua_concat(L, 2);
  return lua_error(L);
}

int NativeGc(lua_State* L) {
  auto* fn = static_cast<LuaNative*>(lua_touserdata(L, 1));
  if (fn) fn->~LuaNative();
  return 0;
}

}  // namespace

bool Core::RefuseOnce() {
  if (!deadLogged) {
    deadLogged = true;
    Log::Warning("Lua environment '" + name + "' was disposed; the call does nothing");
  }
  return false;
}

void Core::Close() {
  // Makes a second Close do nothing.
  if (!L) return;
  // Refs released while the state closes must not touch it.
  lua_State* closing = L;
  L = nullptr;
  lua_close(closing);
  loaders.clear();
  types.clear();
}

// The deleter may run inside a call, when the last owner is dropped by a script's callback. With
// depth at 2 it only sets the flags; EndCall then counts down to 0, sees `disposed` and finishes
// the core.
std::shared_ptr<Core> MakeCore() {
  return std::shared_ptr<Core>(new Core, [](Core* core) {
    if (core->depth > 0) {
      core->orphaned = true;
      core->disposed = true;
    } else {
      core->Close();
      delete core;
    }
  });
}

// Works from a coroutine as well, since Lua starts each new thread's extra space as a copy of the
// main thread's.
Core* CoreOf(lua_State* L) {
  return *static_cast<Core**>(lua_getextraspace(L));
}

bool PCall(lua_State* L, int nargs, int nresults, LuaResult& result) {
  // With 5 values on the stack and 2 arguments, the function is at 3. The handler goes in at 3 and
  // moves the function to 4; removing it afterwards shifts the results, or the error object, back
  // down to 3.
  const int fnIndex = lua_gettop(L) - nargs;
  lua_pushcfunction(L, MessageHandler);
  lua_insert(L, fnIndex);
  int status;
  {
    // Covers lua_pcall alone, so the memory limit does not apply to the pushes around it, where
    // nothing would catch the error.
    ProtectedScope guard(*CoreOf(L));
    status = lua_pcall(L, nargs, nresults, fnIndex);
  }
  lua_remove(L, fnIndex);
  return PCallDone(L, status, result);
}

void PushMessageHandler(lua_State* L) {
  lua_pushcfunction(L, MessageHandler);
}

bool PCallDone(lua_State* L, int status, LuaResult& result) {
  if (status == LUA_OK) {
    result.ok = true;
    return true;
  }
  size_t len = 0;
  const char* msg = lua_tolstring(L, -1, &len);
  result.ok = false;
  result.error = msg ? std::string(msg, len) : std::string("(error object is not a string)");
  lua_pop(L, 1);
  lua_getfield(L, LUA_REGISTRYINDEX, kTracebackKey);
  if (const char* tb = lua_tostring(L, -1)) result.traceback = tb;
  lua_pop(L, 1);
  // Cleared so that a later failure that skips the handler, such as running out of memory, does
  // not report this traceback.
  lua_pushnil(L);
  lua_setfield(L, LUA_REGISTRYINDEX, kTracebackKey);
  return false;
}

void LogCallFailure(lua_State* L, int status, const char* prefix) noexcept {
  // The height without the error object, restored if building or logging the text throws halfway.
  const int below = lua_gettop(L) - 1;
  try {
    LuaResult result;
    PCallDone(L, status, result);
    Log::Error(std::string(prefix) + result.error + "\n" + result.traceback);
  } catch (...) {
    lua_settop(L, below);
  }
}

std::string Traceback(lua_State* L, lua_State* co, int level) {
  luaL_traceback(L, co, nullptr, level);
  std::string out = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
  lua_pop(L, 1);
  return out;
}

bool PushTablePath(lua_State* L, std::string_view path, bool create) {
  lua_pushglobaltable(L);
  if (path.empty() || path == "_G") return true;
  size_t start = 0;
  while (true) {
    const size_t dot = path.find('.', start);
    const std::string_view seg =
        path.substr(start, dot == std::string_view::npos ? dot : dot - start);
    // Catches "a..b", ".a" and "a.", whose last segment starts at the end of the path.
    if (seg.empty()) {
      lua_pop(L, 1);
      return false;
    }
    lua_pushlstring(L, seg.data(), seg.size());
    lua_rawget(L, -2);
    // Only a missing entry is created; any other non-table value is left alone and fails the check
    // below. Tables made for earlier segments stay even then.
    if (lua_isnil(L, -1) && create) {
      lua_pop(L, 1);
      lua_newtable(L);
      lua_pushlstring(L, seg.data(), seg.size());
      lua_pushvalue(L, -2);
      lua_rawset(L, -4);
    }
    if (!lua_istable(L, -1)) {
      lua_pop(L, 2);
      return false;
    }
    // Drops the parent, so that one table is on the stack at each turn.
    lua_remove(L, -2);
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

bool PushParentOf(lua_State* L, std::string_view path, bool create, std::string& key) {
  const size_t dot = path.rfind('.');
  const std::string_view parent =
      dot == std::string_view::npos ? std::string_view() : path.substr(0, dot);
  key = std::string(dot == std::string_view::npos ? path : path.substr(dot + 1));
  // "c" alone has the globals as its parent, but ".c" is refused, or its empty parent would also
  // be taken for the globals.
  if (key.empty() || (dot != std::string_view::npos && parent.empty())) return false;
  return PushTablePath(L, parent, create);
}

bool NativeUsable(lua_State* L) {
  Core* core = CoreOf(L);
  return core && !core->disposed;
}

int RaiseDisposed(lua_State* L) {
  return luaL_error(L, "the Lua environment was disposed");
}

int RaiseNativeError(lua_State* L, const char* message) {
  luaL_where(L, 1);
  lua_pushstring(L, message);
  lua_concat(L, 2);
  return lua_error(L);
}

void PushNative(lua_State* L, LuaNative fn, lua_CFunction direct,
                const void* (*target)(const LuaNative&)) {
  void* mem = lua_newuserdatauv(L, sizeof(LuaNative), 0);
  auto* held = new (mem) LuaNative(std::move(fn));
  if (luaL_newmetatable(L, kNativeMeta)) {
    lua_pushcfunction(L, NativeGc);
    lua_setfield(L, -2, "__gc");
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
  }
  // Set only after the LuaNative is constructed, so NativeGc cannot destroy raw memory.
  lua_setmetatable(L, -2);
  // Moving a std::function may move its callable, so it is looked for only once in place.
  const void* callable = direct && target ? target(*held) : nullptr;
  // The userdata stays as upvalue 1 and keeps the callable alive for as long as the raw pointer in
  // upvalue 2 is used.
  if (callable) {
    lua_pushlightuserdata(L, const_cast<void*>(callable));
    lua_pushcclosure(L, direct, 2);
    return;
  }
  lua_pushcclosure(L, NativeTrampoline, 1);
}

// A missing argument reads as "bad argument #2 (number expected, got no value)".
void ThrowBadArg(lua_State* L, int index, const char* expected) {
  throw LuaArgError("bad argument #" + std::to_string(index) + " (" + expected + " expected, got " +
                    luaL_typename(L, index) + ")");
}

}  // namespace engine::lua_detail
