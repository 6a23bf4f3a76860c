#include <gtest/gtest.h>

#include <map>

#include "tests/engine/lua/lua_fixture.h"

namespace {

using engine::LuaValue;
using lua_testing::LuaTest;

class LuaEnvironments : public LuaTest {
 public:
  // A loader answering from `files` under a folder prefix; records what it was asked.
  engine::LuaModuleLoader Folder(std::string prefix, std::map<std::string, std::string> files) {
    return [this, prefix, files](const std::string& name,
                                 std::string& path) -> std::optional<std::string> {
      asked.push_back(prefix + ":" + name);
      auto it = files.find(name);
      if (it == files.end()) return std::nullopt;
      path = prefix + "/" + name + ".lua";
      return it->second;
    };
  }
  std::vector<std::string> asked;
};

// require asks preload, then the host loaders in order; the chunk is named "@" + path.
TEST_F(LuaEnvironments, ModulesFollowLoaderOrderAndNameChunks) {
  env->AddLoader(
      Folder("game", {{"shared", "return 'game'"}, {"bad", "local x = 1\nerror('boom')"}}));
  env->AddLoader(Folder("main", {{"shared", "return 'main'"}, {"only", "return ... "}}));
  Eval("package.preload.pre = function() return 'preloaded' end");

  EXPECT_EQ(std::get<std::string>(Eval("return require('shared')")), "game");
  EXPECT_EQ(std::get<std::string>(Eval("return require('only')")), "only");
  EXPECT_EQ(std::get<std::string>(Eval("return require('pre')")), "preloaded");
  EXPECT_EQ(asked, (std::vector<std::string>{"game:shared", "game:only", "main:only"}));

  engine::LuaResult bad = env->Run("require('bad')", "=test");
  ASSERT_FALSE(bad.ok);
  EXPECT_NE(bad.error.find("game/bad.lua:2: boom"), std::string::npos) << bad.error;
  EXPECT_NE(bad.traceback.find("game/bad.lua:2"), std::string::npos) << bad.traceback;

  engine::LuaResult missing = env->Run("require('nowhere')", "=test");
  ASSERT_FALSE(missing.ok);
  EXPECT_NE(missing.error.find("no host module 'nowhere'"), std::string::npos) << missing.error;
}

// A module whose text does not compile names its path; a throwing loader becomes a Lua error.
TEST_F(LuaEnvironments, LoaderFailuresAreLuaErrors) {
  env->AddLoader(Folder("game", {{"broken", "return ("}}));
  env->AddLoader([](const std::string& name, std::string&) -> std::optional<std::string> {
    if (name == "throws") throw std::runtime_error("disk gone");
    return std::nullopt;
  });
  engine::LuaResult broken = env->Run("require('broken')", "=test");
  EXPECT_NE(broken.error.find("game/broken.lua:1:"), std::string::npos) << broken.error;
  engine::LuaResult thrown = env->Run("require('throws')", "=test");
  EXPECT_NE(thrown.error.find("disk gone"), std::string::npos) << thrown.error;
}

// Names with quotes or new lines are data: they run no code as chunk or module names.
TEST_F(LuaEnvironments, HostileNamesRunNoCode) {
  const std::string hostile = "x']] error('ran') --\nerror(\"ran\")";
  std::string seen;
  env->AddLoader([&](const std::string& name, std::string& path) -> std::optional<std::string> {
    seen = name;
    path = name;
    return "return 'module'";
  });
  engine::LuaResult r = env->Run("return 1", hostile);
  EXPECT_TRUE(r.ok) << r.error;
  env->SetGlobal("name", hostile);
  engine::LuaResult loaded = env->Run("return require(name)", "=test");
  ASSERT_TRUE(loaded.ok) << loaded.error;
  ASSERT_EQ(loaded.values.size(), 2u);
  EXPECT_EQ(std::get<std::string>(loaded.values[0]), "module");
  EXPECT_EQ(std::get<std::string>(loaded.values[1]), hostile);  // the path it was found at
  EXPECT_EQ(seen, hostile);
}

// A chunk run with an environment table reads and writes that table, not the globals.
TEST_F(LuaEnvironments, RunWithEnvironmentTable) {
  engine::LuaRef sandbox = env->NewTable();
  sandbox.Set("base", std::int64_t{40});
  engine::LuaResult r = env->Run("result = base + 2; return result", "=sandboxed", sandbox);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(std::get<std::int64_t>(r.values[0]), 42);
  EXPECT_EQ(std::get<std::int64_t>(sandbox.Get("result")), 42);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(env->GetGlobal("result")));
  EXPECT_FALSE(env->Run("return 1", "=bad env", env->GetFunction("IsNull").ref()).ok);
}

// Errors answer the message with chunk name and line, and a traceback through the callers.
TEST_F(LuaEnvironments, ErrorsCarryMessageAndTraceback) {
  engine::LuaResult r = env->Run(
      "local function inner() error('deep fault') end\n"
      "local function outer() inner() end\nouter()",
      "@scripts/fault.lua");
  ASSERT_FALSE(r.ok);
  EXPECT_EQ(r.error, "scripts/fault.lua:1: deep fault");
  EXPECT_NE(r.traceback.find("stack traceback:"), std::string::npos);
  EXPECT_NE(r.traceback.find("in local 'outer'"), std::string::npos) << r.traceback;
  EXPECT_NE(r.traceback.find("scripts/fault.lua:3"), std::string::npos) << r.traceback;

  engine::LuaResult syntax = env->Run("return +", "@scripts/syntax.lua");
  EXPECT_FALSE(syntax.ok);
  EXPECT_NE(syntax.error.find("scripts/syntax.lua:1:"), std::string::npos);

  engine::LuaResult table = env->Run("error({})", "=t");
  EXPECT_NE(table.error.find("table value"), std::string::npos) << table.error;
}

// Globals, nested paths included, read as typed callables with typed arguments and results.
TEST_F(LuaEnvironments, GlobalsAsTypedCallables) {
  Eval(
      "a = {b = {c = function(x, s, flag) return x * 2, s .. '!', not flag end}}\n"
      "function Echo(v) return v end\nfunction Fails() error('nope') end");
  auto twice = env->GetCallback<double(double, std::string, bool)>("a.b.c");
  ASSERT_TRUE(twice.valid());
  EXPECT_DOUBLE_EQ(twice(2.5, "s", true), 5.0);

  engine::LuaResult all = env->GetFunction("a.b.c").Call(3, "hi", false);
  ASSERT_TRUE(all.ok);
  ASSERT_EQ(all.values.size(), 3u);
  EXPECT_EQ(std::get<std::int64_t>(all.values[0]), 6);
  EXPECT_EQ(std::get<std::string>(all.values[1]), "hi!");
  EXPECT_EQ(std::get<bool>(all.values[2]), true);

  engine::LuaRef table = env->NewTable();
  auto echoTable = env->GetCallback<engine::LuaRef(engine::LuaRef)>("Echo");
  EXPECT_TRUE(echoTable(table).IsTable());
  EXPECT_EQ(env->GetCallback<std::string(std::string)>("Echo")("x"), "x");
  EXPECT_EQ(env->GetCallback<int(std::nullptr_t)>("Echo")(nullptr), 0);
  EXPECT_EQ(env->GetCallback<int(std::string)>("Echo")("not a number"), 0);
  EXPECT_TRUE(Logged("Lua callback result"));

  EXPECT_FALSE(env->GetFunction("a.b.missing").valid());
  EXPECT_FALSE(env->GetFunction("a..c").valid());
  EXPECT_EQ(env->GetCallback<int()>("Fails")(), 0);
  EXPECT_TRUE(Logged("Fails"));
  EXPECT_TRUE(Logged("nope"));
}

// C++ functions on nested global tables; C++ exceptions and bad arguments become Lua errors.
TEST_F(LuaEnvironments, ExposedFunctionsConvertFailures) {
  env->Expose("ORVEL.Extensions")
      .Function("Add", [](int a, int b) { return a + b; })
      .Function("Throw", [](std::string what) -> int { throw std::runtime_error(what); })
      .Value("Version", std::string("1.0"));
  env->SetFunction("Util.Scale", [](engine::Vec3 v, float k) { return v * k; });
  EXPECT_EQ(std::get<std::int64_t>(Eval("return ORVEL.Extensions.Add(2, 3)")), 5);
  EXPECT_TRUE(EvalBool("return ORVEL.Extensions.Version == '1.0'"));
  EXPECT_TRUE(
      EvalBool("local v = Util.Scale({x = 1, y = 2, z = 3}, 2) return v.x == 2 and v.z == 6"));
  EXPECT_TRUE(
      EvalBool("local ok, e = pcall(ORVEL.Extensions.Throw, 'kaput')"
               " return not ok and e:find('kaput') ~= nil"));
  EXPECT_TRUE(
      EvalBool("local ok, e = pcall(ORVEL.Extensions.Add, 'x', 1)"
               " return not ok and e:find('bad argument #1') ~= nil"));
  EXPECT_TRUE(
      EvalBool("local ok, e = pcall(ORVEL.Extensions.Add, 2^40, 1)"
               " return not ok and e:find('range') ~= nil"));
}

// Disposal always succeeds: refs, callbacks and runs answer nothing afterwards, logging once.
TEST_F(LuaEnvironments, DisposeLeavesCallbacksHarmless) {
  Eval("function Count() return 7 end\nkeep = {}");
  auto count = env->GetCallback<int()>("Count");
  engine::LuaRef keep = std::get<engine::LuaRef>(env->GetGlobal("keep"));
  EXPECT_EQ(count(), 7);
  env->Dispose();
  EXPECT_FALSE(env->alive());
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(count(), 0);
  EXPECT_FALSE(keep.valid());
  EXPECT_FALSE(keep.Set("x", true));
  EXPECT_FALSE(env->Run("return 1", "=late").ok);
  env->Tick();
  env->Collect();
  EXPECT_EQ(env->MemoryBytes(), 0u);
  EXPECT_EQ(CountLogged("was disposed"), 1);
  env->Dispose();
}

// Disposing from inside a call closes the state once that call is over, never under it.
TEST_F(LuaEnvironments, DisposeDuringACall) {
  env->SetFunction("Quit", [this] { env->Dispose(); });
  engine::LuaResult r = env->Run("Quit(); return 1", "=quitting");
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_FALSE(env->alive());
  env.reset();  // destroying a disposed environment is fine too
}

// Every owner of the state letting go inside a call (the environment and the function being
// called): the state stays until the call has unwound, then goes.
TEST_F(LuaEnvironments, LastOwnersGoneDuringACall) {
  auto held = std::make_unique<engine::LuaFunction>();
  env->SetFunction("Drop", [this, &held] {
    held.reset();
    env.reset();
  });
  Eval("function F() Drop(); local t = {} for i = 1, 100 do t[i] = i end return #t end");
  *held = env->GetFunction("F");
  engine::LuaFunction* call = held.get();
  engine::LuaResult r = call->Call();
  EXPECT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.values.size(), 1u);
  EXPECT_EQ(std::get<std::int64_t>(r.values[0]), 100);
  EXPECT_FALSE(held);
  EXPECT_FALSE(env);
}

// The per-frame tick collects garbage step by step; a full collection frees it at once.
TEST_F(LuaEnvironments, GarbageCollection) {
  Eval("collectgarbage('incremental')");
  const std::size_t before = env->MemoryBytes();
  Eval("junk = {} for i = 1, 20000 do junk[i] = {i} end");
  const std::size_t grown = env->MemoryBytes();
  EXPECT_GT(grown, before + 200000);
  Eval("junk = nil");
  for (int i = 0; i < 400 && env->MemoryBytes() > before + 100000; ++i) env->Tick();
  EXPECT_LT(env->MemoryBytes(), before + 100000);

  Eval("junk = {} for i = 1, 20000 do junk[i] = {i} end junk = nil");
  env->Collect();
  EXPECT_LT(env->MemoryBytes(), before + 100000);
}

}  // namespace
