// The safe library set and the host module searcher.
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/lua/lua_core.h"

namespace engine::lua_detail {
namespace {

// load(chunk [, chunkname [, mode [, env]]]) with the mode forced to text.
int TextOnlyLoad(lua_State* L) {
  if (lua_gettop(L) < 3) lua_settop(L, 3);
  lua_pushliteral(L, "t");
  lua_replace(L, 3);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
  return lua_gettop(L);
}

// setmetatable that never marks a table for finalisation: the collector runs finalisers with
// hooks off, so a script's __gc could hold the host for good. The metatable keeps its __gc.
int SetMetatableNoFinaliser(lua_State* L) {
  if (lua_istable(L, 2)) {
    lua_pushliteral(L, "__gc");
    if (lua_rawget(L, 2) != LUA_TNIL) {
      const int gc = lua_gettop(L);
      lua_pushliteral(L, "__gc");
      lua_pushnil(L);
      lua_rawset(L, 2);
      lua_pushvalue(L, lua_upvalueindex(1));
      lua_pushvalue(L, 1);
      lua_pushvalue(L, 2);
      const int status = lua_pcall(L, 2, 1, 0);
      lua_pushliteral(L, "__gc");
      lua_pushvalue(L, gc);
      lua_rawset(L, 2);
      if (status != LUA_OK) return lua_error(L);
      return 1;
    }
    lua_pop(L, 1);
  }
  lua_settop(L, 2);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, 2, 1);
  return 1;
}

void LogScriptLine(const char* text, size_t len) noexcept {
  try {
    Log::Info(std::string_view(text, len));
  } catch (...) {
  }
}

// print goes to the engine log as one line.
int LogPrint(lua_State* L) {
  const int n = lua_gettop(L);
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  for (int i = 1; i <= n; ++i) {
    if (i > 1) luaL_addchar(&b, '\t');
    luaL_tolstring(L, i, nullptr);
    luaL_addvalue(&b);
  }
  luaL_pushresult(&b);
  size_t len = 0;
  const char* s = lua_tolstring(L, -1, &len);
  LogScriptLine(s, len);
  return 0;
}

// The one searcher besides preload: asks the host's loaders in order.
LuaNative HostSearcher(Core* core) {
  return [core](lua_State* L) -> int {
    const std::string name = LuaConvert<std::string>::To(L, 1);
    // By index: a loader may add loaders.
    for (size_t i = 0; i < core->loaders.size(); ++i) {
      std::string path = name;
      LuaModuleLoader loader = core->loaders[i];
      std::optional<std::string> text = loader(name, path);
      if (!text) continue;
      const std::string chunk = "@" + path;
      if (luaL_loadbufferx(L, text->data(), text->size(), chunk.c_str(), "t") != LUA_OK) {
        std::string err = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        throw std::runtime_error("error loading module '" + name + "' from '" + path + "':\n\t" +
                                 err);
      }
      lua_pushlstring(L, path.data(), path.size());
      return 2;
    }
    const std::string msg = "no host module '" + name + "'";
    lua_pushlstring(L, msg.data(), msg.size());
    return 1;
  };
}

void Remove(lua_State* L, int table, const char* name) {
  lua_pushnil(L);
  lua_setfield(L, table, name);
}

int OpenAll(lua_State* L) {
  auto* core = static_cast<Core*>(lua_touserdata(L, 1));
  const luaL_Reg libs[] = {
      {LUA_GNAME, luaopen_base},          {LUA_LOADLIBNAME, luaopen_package},
      {LUA_COLIBNAME, luaopen_coroutine}, {LUA_TABLIBNAME, luaopen_table},
      {LUA_STRLIBNAME, luaopen_string},   {LUA_UTF8LIBNAME, luaopen_utf8},
      {LUA_MATHLIBNAME, luaopen_math},
  };
  for (const auto& lib : libs) {
    luaL_requiref(L, lib.name, lib.func, 1);
    lua_pop(L, 1);
  }

  // os: only the clock and calendar functions.
  lua_pushcfunction(L, luaopen_os);
  lua_call(L, 0, 1);
  const int fullOs = lua_gettop(L);
  lua_createtable(L, 0, 4);
  for (const char* fn : {"clock", "date", "time", "difftime"}) {
    lua_getfield(L, fullOs, fn);
    lua_setfield(L, -2, fn);
  }
  lua_pushvalue(L, -1);
  lua_setglobal(L, LUA_OSLIBNAME);
  luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
  lua_insert(L, -2);
  lua_setfield(L, -2, LUA_OSLIBNAME);
  lua_settop(L, fullOs - 1);

  // base
  lua_pushglobaltable(L);
  const int g = lua_gettop(L);
  Remove(L, g, "dofile");
  Remove(L, g, "loadfile");
  lua_getfield(L, g, "load");
  lua_pushcclosure(L, TextOnlyLoad, 1);
  lua_setfield(L, g, "load");
  lua_pushcfunction(L, LogPrint);
  lua_setfield(L, g, "print");
  lua_getfield(L, g, "setmetatable");
  lua_pushcclosure(L, SetMetatableNoFinaliser, 1);
  lua_setfield(L, g, "setmetatable");
  InstallTrackedCoroutines(L);

  // package: preload and the host searcher, nothing that reaches files or native code.
  lua_getfield(L, g, LUA_LOADLIBNAME);
  const int pkg = lua_gettop(L);
  for (const char* name : {"loadlib", "searchpath", "path", "cpath"}) Remove(L, pkg, name);
  lua_createtable(L, 2, 0);
  lua_getfield(L, pkg, "searchers");
  lua_rawgeti(L, -1, 1);  // the preload searcher
  lua_rawseti(L, -3, 1);
  lua_pop(L, 1);
  PushNative(L, HostSearcher(core));
  lua_rawseti(L, -2, 2);
  lua_setfield(L, pkg, "searchers");
  lua_settop(L, 0);
  return 0;
}

}  // namespace

void OpenSafeLibraries(lua_State* L, Core& core) {
  lua_pushcfunction(L, OpenAll);
  lua_pushlightuserdata(L, &core);
  if (lua_pcall(L, 1, 0, 0) != LUA_OK) {
    Log::Error(std::string("Lua libraries failed to open: ") +
               (lua_tostring(L, -1) ? lua_tostring(L, -1) : "?"));
    lua_settop(L, 0);
  }
}

}  // namespace engine::lua_detail
