// The per-frame call form: the quick way in an idle environment, the general way inside other
// calls, and the same outcome either way.
#include <gtest/gtest.h>

#include <functional>

#include "tests/engine/lua/lua_fixture.h"

namespace {

using lua_testing::LuaTest;

class LuaFrameCalls : public LuaTest {
 public:
  void SetUp() override {
    LuaTest::SetUp();
    Eval(
        "calls, seen = 0, 0\n"
        "function Update(dt, udt) calls = calls + 1 seen = dt + udt Probe() end\n"
        "function Fails(dt) local function inner() error('frame fault ' .. dt) end inner() end");
    env->SetFunction("Probe", [this] {
      probeSawCall = env->InCall();
      if (probe) probe();
    });
  }

  double Seen() { return std::get<double>(env->GetGlobal("seen")); }
  std::int64_t Calls() { return std::get<std::int64_t>(env->GetGlobal("calls")); }

  std::function<void()> probe;
  bool probeSawCall = false;
};

// Called from the host directly, from inside a native of the same environment and from inside a
// native of another one: the arguments arrive, the call counts as one in progress, results go.
TEST_F(LuaFrameCalls, CallsArriveFromEveryDepth) {
  engine::LuaEnv other("other");
  other.SetFunction("Relay",
                    [this] { return env->GetFunction("Update").CallFrame("e: ", 0.25f, 0.5f); });
  other.Run("function Outer() return Relay() end", "=other");
  struct Case {
    const char* how;
    std::function<bool()> call;
  };
  const Case cases[] = {
      {"from the host",
       [this] { return env->GetFunction("Update").CallFrame("e: ", 0.25f, 0.5f); }},
      {"inside a call of the same environment",
       [this] {
         env->SetFunction(
             "Relay", [this] { return env->GetFunction("Update").CallFrame("e: ", 0.25f, 0.5); });
         return std::get<bool>(Eval("return Relay()"));
       }},
      {"inside a call of another environment",
       [&other] { return std::get<bool>(other.GetFunction("Outer").Call().values.at(0)); }},
  };
  std::int64_t expected = 0;
  for (const Case& c : cases) {
    probeSawCall = false;
    EXPECT_TRUE(c.call()) << c.how;
    EXPECT_EQ(Calls(), ++expected) << c.how;
    EXPECT_DOUBLE_EQ(Seen(), 0.75) << c.how;
    EXPECT_TRUE(probeSawCall) << c.how;
    EXPECT_FALSE(env->InCall()) << c.how;
    EXPECT_EQ(lua_gettop(other.state()), 1) << c.how;
  }
  EXPECT_FALSE(Logged("e: "));
}

// A raising function is logged with the prefix, its message and traceback, both ways; the next
// call runs again.
TEST_F(LuaFrameCalls, FailuresAreLoggedWithTheirTraceback) {
  engine::LuaFunction fails = env->GetFunction("Fails");
  EXPECT_FALSE(fails.CallFrame("frame err : ", 2.0));
  env->SetFunction("Nested", [&fails] { return fails.CallFrame("frame err : ", 3.0); });
  EXPECT_FALSE(std::get<bool>(Eval("return Nested()")));
  EXPECT_EQ(CountLogged("frame err : "), 2);
  EXPECT_TRUE(Logged("frame err : test:3: frame fault 2.0\nstack traceback:"));
  EXPECT_TRUE(Logged("frame fault 3.0"));
  EXPECT_TRUE(Logged("in local 'inner'"));
  EXPECT_TRUE(env->GetFunction("Update").CallFrame("e: ", 0.0, 0.0));
}

// No function, a non-function value and a disposed environment: nothing runs and nothing is
// logged, as the per-frame caller asks again every frame.
TEST_F(LuaFrameCalls, NothingToCallIsQuiet) {
  engine::LuaFunction update = env->GetFunction("Update");
  EXPECT_FALSE(engine::LuaFunction().CallFrame("e: ", 1.0));
  EXPECT_FALSE(
      engine::LuaFunction(std::get<engine::LuaRef>(Eval("return {}"))).CallFrame("e: ", 1.0));
  env->Dispose();
  EXPECT_FALSE(update.CallFrame("e: ", 1.0, 1.0));
  EXPECT_FALSE(Logged("e: "));
  EXPECT_FALSE(Logged("was disposed"));
}

// The environment disposed, or every owner of it and of the function let go, during the call:
// the call returns, then the state goes.
TEST_F(LuaFrameCalls, OwnersGoneDuringTheCall) {
  probe = [this] { env->Dispose(); };
  engine::LuaFunction update = env->GetFunction("Update");
  EXPECT_TRUE(update.CallFrame("e: ", 1.0, 1.0));
  EXPECT_FALSE(env->alive());
  EXPECT_FALSE(update.CallFrame("e: ", 1.0, 1.0));

  env = std::make_unique<engine::LuaEnv>("second");
  auto held = std::make_unique<engine::LuaFunction>();
  env->SetFunction("Drop", [this, &held] {
    held.reset();
    env.reset();
  });
  env->Run("function Update(dt) Drop() local t = {} for i = 1, 100 do t[i] = dt end end", "=t");
  *held = env->GetFunction("Update");
  EXPECT_TRUE(held->CallFrame("e: ", 1.0));
  EXPECT_FALSE(held);
  EXPECT_FALSE(env);
}

}  // namespace
