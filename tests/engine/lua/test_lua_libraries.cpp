/*
 * Checks which standard Lua names a script can reach, that the permitted ones give right results,
 * and that precompiled chunks are refused. Most checks are Lua expressions that the fixture runs
 * in a fresh environment for each test, reduced to one boolean. The bytecode test also uses the
 * raw Lua state to build a binary chunk, then offers it through a host run and a module loader.
 */
#include <gtest/gtest.h>

#include "tests/engine/lua/lua_fixture.h"

namespace {

using lua_testing::LuaTest;

class LuaLibraries : public LuaTest {};

// Everything that reaches files, commands, native code or the debug library is absent.
TEST_F(LuaLibraries, ForbiddenNamesAreAbsent) {
  const char* absent[] = {"io",
                          "debug",
                          "dofile",
                          "loadfile",
                          "package.loadlib",
                          "package.path",
                          "package.cpath",
                          "package.searchpath",
                          "os.execute",
                          "os.exit",
                          "os.getenv",
                          "os.remove",
                          "os.rename",
                          "os.tmpname",
                          "os.setlocale",
                          "require('io')",
                          "require('debug')"};
  for (const char* name : absent) {
    engine::LuaResult r = env->Run(std::string("return ") + name, "=probe");
    // Absence shows in two ways: `return io` yields nil, while `return require('io')` raises an
    // error, so a failed run counts too.
    const bool gone =
        !r.ok || r.values.empty() || std::holds_alternative<std::monostate>(r.values[0]);
    EXPECT_TRUE(gone) << name;
  }
  EXPECT_TRUE(EvalBool("return #package.searchers == 2"));
  EXPECT_TRUE(EvalBool("return package.loaded.os == os and package.loaded.io == nil"));
}

// The allowed libraries work.
TEST_F(LuaLibraries, AllowedLibrariesWork) {
  EXPECT_TRUE(
      EvalBool("return type(os.clock()) == 'number' and type(os.time()) == 'number'"
               " and os.difftime(5, 3) == 2 and type(os.date('%Y')) == 'string'"
               " and string.format('%d', 3) == '3' and table.concat({1, 2}, ',') == '1,2'"
               " and utf8.len('\\u{4e2d}') == 1 and math.floor(2.5) == 2"
               " and coroutine.wrap(function() coroutine.yield(7) end)() == 7"));
}

// load takes text and refuses bytecode whatever mode is asked; chunks from the host too.
TEST_F(LuaLibraries, BytecodeNeverLoads) {
  EXPECT_TRUE(EvalBool("return load('return 1 + 1')() == 2"));
  EXPECT_TRUE(EvalBool("local e = {v = 4}; return load('return v', 'c', 'bt', e)() == 4"));
  // Asking for mode 'b' must not help: load answers nil plus a message instead of raising.
  EXPECT_TRUE(
      EvalBool("local f, err = load(string.dump(function() return 1 end), 'b', 'b')"
               " return f == nil and err:find('binary') ~= nil"));
  EXPECT_TRUE(EvalBool("return load(string.dump(function() end)) == nil"));

  lua_State* L = env->state();
  ASSERT_EQ(luaL_loadstring(L, "return 5"), LUA_OK);
  std::string bytes;
  lua_dump(
      L,
      [](lua_State*, const void* p, size_t n, void* ud) {
        static_cast<std::string*>(ud)->append(static_cast<const char*>(p), n);
        // Zero tells lua_dump to go on; it may deliver the chunk in several pieces, hence the
        // append.
        return 0;
      },
      &bytes, 0);
  // lua_dump leaves the function on the stack, and TearDown expects only the handler there.
  lua_pop(L, 1);
  engine::LuaResult r = env->Run(bytes, "=dumped");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("binary"), std::string::npos) << r.error;

  env->AddLoader([&](const std::string&, std::string& path) -> std::optional<std::string> {
    path = "bin.lua";
    return bytes;
  });
  // `not` takes just pcall's first result, so this is true when require raised an error.
  EXPECT_TRUE(EvalBool("return not pcall(require, 'bin')"));
}

// print goes to the engine log.
TEST_F(LuaLibraries, PrintWritesTheLog) {
  Eval("print('hello', 3, nil)");
  EXPECT_TRUE(Logged("hello\t3\tnil"));
}

}  // namespace
