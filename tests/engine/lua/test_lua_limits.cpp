// Hostile scripts against one environment: self checks, memory limit, time budget, warnings.
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "tests/engine/lua/lua_fixture.h"

namespace {

struct Gauge : engine::Behaviour {
  int reads = 0;
  int Read(int by) { return reads += by; }
};

struct Other : engine::Behaviour {};

struct Pair {
  int a = 0;
  int Sum(int b) const { return a + b; }
};

class LuaLimits : public lua_testing::LuaTest {
 public:
  void SetUp() override {
    LuaTest::SetUp();
    engine::LuaEnv::SetDefaultLimits({std::size_t{8} << 20, 100});
    env = std::make_unique<engine::LuaEnv>("limited");
    env->ExposeType<Gauge>("Gauge")
        .Method("Read", &Gauge::Read)
        .Method("ReadLambda", [](Gauge* g, int by) { return g->Read(by); })
        .Method("ReadRaw", [](lua_State* L) -> int {
          engine::LuaConvert<Gauge*>::To(L, 1)->Read(1);
          return 0;
        });
    env->ExposeRecord<Pair>("Pair").Method("Sum", &Pair::Sum);
    env->SetFunction("NewPair", [] { return std::make_shared<Pair>(); });
    gauge = engine::SceneObject::Create("gauge")->AddComponent<Gauge>();
    env->SetGlobal("gauge", engine::Ref<engine::Object>(gauge));
    env->SetGlobal("other", engine::Ref<engine::Object>(
                                engine::SceneObject::Create("other")->AddComponent<Other>()));
  }
  void TearDown() override {
    LuaTest::TearDown();
    engine::LuaEnv::SetDefaultLimits({});
  }

  // Runs `code`, which must fail with an error containing `fragment`; the environment must
  // then still run code.
  void ExpectError(const std::string& code, const std::string& fragment) {
    engine::LuaResult r = env->Run(code, "=hostile");
    EXPECT_FALSE(r.ok) << code;
    EXPECT_NE(r.error.find(fragment), std::string::npos) << code << "\n" << r.error;
    EXPECT_TRUE(EvalBool("return 1 + 1 == 2")) << "the environment is still usable";
  }

  Gauge* gauge = nullptr;
};

// A method called with '.' or on the wrong object is a Lua error naming type and method,
// whatever form the method was bound from.
TEST_F(LuaLimits, MethodsCheckTheirSelf) {
  struct Case {
    const char* code;
    const char* fragment;
  };
  const Case cases[] = {
      {"gauge.Read(1)", "bad self for Gauge:Read (Gauge expected, got number)"},
      {"gauge.Read()", "bad self for Gauge:Read (Gauge expected, got no value)"},
      {"gauge.ReadLambda(nil, 1)", "bad self for Gauge:ReadLambda (Gauge expected, got nil)"},
      {"gauge.ReadRaw({})", "bad self for Gauge:ReadRaw (Gauge expected, got table)"},
      {"gauge.Read(other, 1)", "bad self for Gauge:Read (Gauge expected, got an object of"},
      {"local p = NewPair() p.Sum(2)", "bad self for Pair:Sum (Pair expected, got number)"},
      {"local p = NewPair() p.Sum(gauge, 2)", "bad self for Pair:Sum (Pair expected, got userdata"},
      // Another binding's userdata is no handle, whatever it holds.
      {"gauge.Read(NewPair(), 1)", "bad self for Gauge:Read (Gauge expected, got userdata"},
      {"gauge.Read(WaitSeconds(1), 1)", "bad self for Gauge:Read (Gauge expected, got userdata"},
  };
  for (const Case& c : cases) ExpectError(c.code, c.fragment);
  EXPECT_EQ(gauge->reads, 0);
  EXPECT_TRUE(EvalBool("return gauge:Read(2) == 2 and NewPair():Sum(3) == 3"));
}

TEST_F(LuaLimits, DestroyedSelfIsAnError) {
  Eval("read = gauge.Read");
  engine::DestroyNow(gauge->sceneObject());
  ExpectError("gauge:Read(1)", "destroyed object");
  ExpectError("read(gauge, 1)", "bad self for Gauge:Read (Gauge expected, got a destroyed object)");
}

// Allocation past the limit fails in the script, which can catch it; the memory comes back.
TEST_F(LuaLimits, MemoryPastTheLimitIsALuaError) {
  // No time budget here: under sanitizers the filling alone can take longer than it.
  engine::LuaEnv::SetDefaultLimits({std::size_t{8} << 20, 0});
  env = std::make_unique<engine::LuaEnv>("limited");
  ExpectError("local t = {} for i = 1, 1e6 do t[i] = ('x'):rep(65536) .. i end",
              "not enough memory");
  ExpectError("local s = ('x'):rep(64 * 1024 * 1024)", "not enough memory");
  Eval("function Grow() local s = ('x'):rep(64 * 1024 * 1024) end");
  EXPECT_FALSE(env->GetFunction("Grow").CallFrame("frame: "));
  EXPECT_TRUE(Logged("frame: not enough memory")) << "the per-frame call is protected";
  EXPECT_TRUE(
      EvalBool("return not pcall(function() local t = {} for i = 1, 1e8 do t[i] = i end "
               "end) and #('x'):rep(1000) == 1000"));
  env->Collect();
  EXPECT_LT(env->MemoryBytes(), std::size_t{4} << 20);
}

// An endless loop ends with an error naming the function, in every kind of call from the host.
TEST_F(LuaLimits, EndlessLoopsEndAtTheBudget) {
  ExpectError("local function spin() while true do end end spin()",
              "time budget of 100 ms exceeded in function 'spin'");
  ExpectError("while true do pcall(function() while true do end end) end",
              "exceeded in the main chunk");
  ExpectError("coroutine.wrap(function() while true do end end)()", "time budget");
  ExpectError(
      "local co = coroutine.create(function() while true do end end) "
      "local ok, e = coroutine.resume(co) error(e, 0)",
      "time budget");
  ExpectError(
      "local s = setmetatable({}, {__index = function() while true do end end}) "
      "gauge:Read(s.x)",
      "time budget");

  Eval("function Spin() while true do end end");
  engine::LuaResult called = env->GetFunction("Spin").Call();
  EXPECT_FALSE(called.ok);
  EXPECT_NE(called.error.find("function 'Spin'"), std::string::npos) << called.error;
  EXPECT_FALSE(env->GetFunction("Spin").CallFrame("frame: "));
  EXPECT_TRUE(Logged("frame: test:1: time budget of 100 ms exceeded in function 'Spin'"));

  // Finalisers run with hooks off, so scripts get none: the collection cannot be held up.
  EXPECT_TRUE(
      EvalBool("local mt = {__gc = function() while true do end end} "
               "return getmetatable(setmetatable({}, mt)) == mt and mt.__gc ~= nil"));
  env->Collect();

  // A routine that never yields is ended the same way.
  engine::LuaValue fn = Eval("return function() while true do end end");
  std::unique_ptr<engine::RoutineBody> routine = env->MakeRoutine(fn);
  ASSERT_TRUE(routine);
  EXPECT_THROW(routine->Resume(), std::runtime_error);
  EXPECT_TRUE(EvalBool("return true"));
}

TEST_F(LuaLimits, WarningsGoToTheLog) {
  Eval("warn('low ', 'battery') warn('@on')");
  EXPECT_TRUE(Logged("Lua warning: low battery"));
  EXPECT_FALSE(Logged("@on"));
}

}  // namespace
