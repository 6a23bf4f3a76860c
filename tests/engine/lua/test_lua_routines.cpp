#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "tests/engine/lua/lua_fixture.h"

namespace {

using lua_testing::LuaTest;

struct Host : engine::Behaviour {};

class LuaRoutines : public LuaTest {
 public:
  void SetUp() override {
    LuaTest::SetUp();
    host = engine::SceneObject::Create("host")->AddComponent<Host>();
    env->SetFunction("Frame", [] { return static_cast<std::int64_t>(engine::Time::FrameCount()); });
    Eval("marks = {}\nfunction Mark(v) marks[#marks + 1] = v end");
  }
  engine::RoutineId Start(const std::string& expr) {
    engine::LuaResult r = env->Run("return " + expr, "@routine.lua");
    EXPECT_TRUE(r.ok) << r.error;
    auto body = env->MakeRoutine(r.values.empty() ? engine::LuaValue{} : r.values[0]);
    EXPECT_NE(body, nullptr) << expr;
    return body ? host->StartRoutine(std::move(body)) : 0;
  }
  std::string Marks() { return std::get<std::string>(Eval("return table.concat(marks, ',')")); }
  Host* host = nullptr;
};

// A Lua function runs to its first wait at once, then resumes in the frames its waits promise.
TEST_F(LuaRoutines, WaitsAcrossFrames) {
  Start(
      "function() Mark('start' .. Frame()) coroutine.yield(WaitNextFrame())"
      " Mark('next' .. Frame()) coroutine.yield(WaitSeconds(0.25))"
      " Mark('secs' .. Frame()) coroutine.yield() Mark('bare' .. Frame())"
      " coroutine.yield(WaitFrames(2)) Mark('two' .. Frame())"
      " local flag = false coroutine.yield(WaitUntil(function() return Frame() >= 10 end))"
      " Mark('until' .. Frame()) end");
  EXPECT_EQ(Marks(), "start0");
  Frames(12, 0.1f);
  EXPECT_EQ(Marks(), "start0,next1,secs4,bare5,two7,until10");
}

// A table runs its Run method with itself; an existing coroutine resumes where it is.
TEST_F(LuaRoutines, TablesAndCoroutinesAsRoutines) {
  Start(
      "{tag = 't', Run = function(self) Mark(self.tag .. Frame()) coroutine.yield(WaitNextFrame())"
      " Mark(self.tag .. Frame()) end}");
  Start(
      "coroutine.create(function() Mark('c' .. Frame()) coroutine.yield() Mark('c' .. Frame()) "
      "end)");
  Frames(3);
  EXPECT_EQ(Marks(), "t0,c0,t1,c1");
  EXPECT_EQ(env->MakeRoutine(engine::LuaValue{std::int64_t{3}}), nullptr);
  EXPECT_EQ(env->MakeRoutine(Eval("return {}")), nullptr);
}

// A failing routine ends with its error and traceback logged; a bad yield fails the same way.
TEST_F(LuaRoutines, FailuresAreLoggedWithTraceback) {
  Start(
      "function() coroutine.yield() local function broken() error('gear slipped') end broken()"
      " Mark('never') end");
  Start("function() coroutine.yield(42) Mark('never') end");
  Frames(3);
  EXPECT_EQ(Marks(), "");
  EXPECT_TRUE(Logged("routine.lua:1: gear slipped"));
  EXPECT_TRUE(Logged("stack traceback:"));
  EXPECT_TRUE(Logged("in local 'broken'"));
  EXPECT_TRUE(Logged("yielded a number, not a wait"));
}

// A routine whose environment is disposed stops at its next resume, logging once.
TEST_F(LuaRoutines, DisposedEnvironmentEndsRoutines) {
  Start("function() while true do Mark(Frame()) coroutine.yield() end end");
  Start("function() while true do coroutine.yield() end end");
  Frames(2);
  env->Dispose();
  Frames(3);
  EXPECT_EQ(CountLogged("was disposed"), 1);
}

// A routine stops with its host, and the coroutine is released with the state.
TEST_F(LuaRoutines, StopsWithItsHost) {
  Start("function() while true do Mark(Frame()) coroutine.yield() end end");
  Frames(1);
  engine::DestroyNow(host->sceneObject());
  Frames(2);
  EXPECT_EQ(Marks(), "0,1");
}

}  // namespace
