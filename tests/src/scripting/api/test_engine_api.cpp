/*
 * Tests the engine's basic script surface: scene objects, frame readings, input, coroutines,
 * number parsing and callbacks. Scripts leave results in globals or return them, and C++ compares
 * these with the engine's own objects. Where work is spread over time, the test runs frames
 * between two looks at the same globals. Wrong use has to end in a Lua error that C++ can read
 * from the result.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "src/foundation/routines/coroutine_manager.h"
#include "src/scripting/api/api_support.h"
#include "tests/src/scripting/api/script_fixture.h"

namespace scriptapitest {
namespace {

using EngineApiTest = ScriptTest;

// Scripts find, create, name, activate and parent scene objects, and move their transforms.
TEST_F(EngineApiTest, SceneObjectsAndTransforms) {
  engine::SceneObject* parent = engine::SceneObject::Create("Parent");
  // The parent stays at the origin, so the child's world y equals its local y of 2. The rename
  // comes before the path is asked for, which is why the path ends in Renamed. Log.Warning joins
  // its arguments with spaces, the number included.
  Run(R"(
    local p = SceneObject.Find("Parent")
    local o = SceneObject.Create("Child")
    o.transform.parent = p.transform
    o.transform.localPosition = {x = 1, y = 2, z = 3}
    o.name = "Renamed"
    o:SetActive(false)
    count = p.transform.childCount
    first = p.transform:GetChild(0).sceneObject.name
    y = o.transform.position.y
    path = ORVEL.Extensions.GetHierarchyPath(o)
    missing = SceneObject.Find("nobody") == nil
    Log.Warning("from", "script", 1))");
  ASSERT_EQ(parent->transform()->childCount(), 1);
  engine::SceneObject* child = parent->transform()->GetChild(0)->sceneObject();
  EXPECT_EQ(child->name(), "Renamed");
  EXPECT_FALSE(child->activeSelf());
  EXPECT_FLOAT_EQ(child->transform()->localPosition().z, 3);
  EXPECT_EQ(std::get<std::int64_t>(Global("count")), 1);
  EXPECT_EQ(std::get<std::string>(Global("first")), "Renamed");
  EXPECT_DOUBLE_EQ(std::get<double>(Global("y")), 2);
  EXPECT_EQ(std::get<std::string>(Global("path")), "Parent/Renamed");
  EXPECT_EQ(std::get<bool>(Global("missing")), true);
  EXPECT_TRUE(Logged("from script 1"));
}

// Using a destroyed scene object from a script raises an error; IsNull tells it apart.
TEST_F(EngineApiTest, DestroyedSceneObjectRaisesAnError) {
  engine::SceneObject* o = engine::SceneObject::Create("Doomed");
  // The script takes its handle while the object is alive. After DestroyNow the C++ pointer o may
  // no longer be used, but the script's handle can still be asked.
  Run(R"(held = SceneObject.Find("Doomed"))");
  engine::DestroyNow(o);
  // Covers reading a property, calling a method, fetching the transform and using that transform
  // as a parent. Looking for "destroyed" in the message keeps an unrelated script error from
  // passing as the right one.
  for (const char* code : {"return held.name", "held:SetActive(true)", "return held.transform",
                           "SceneObject.Create('x').transform.parent = held.transform"}) {
    engine::LuaResult r = lua->Run(code, "=use");
    EXPECT_FALSE(r.ok) << code;
    EXPECT_NE(r.error.find("destroyed"), std::string::npos) << r.error;
  }
  Run("gone = IsNull(held)");
  EXPECT_EQ(std::get<bool>(Global("gone")), true);
}

// Frame readings and input come from the engine; touches are tables with 0-based indexes.
TEST_F(EngineApiTest, TimeInputAndScreen) {
  engine::Input::Install();
  // The touch is fed before the frame runs, and the script reads it after that frame. The finger
  // id 3 differs from the touch's index 0, so a mix-up of the two would show.
  engine::Input::Feed(engine::InputEvent::TouchDown(3, {10, 20}));
  Frames(1, 0.25f);
  Run(R"(
    dt = Time.DeltaTime()
    n = Input.TouchCount()
    t = Input.GetTouch(0)
    began = t.phase == TouchPhase.Began
    w = Screen.Width())");
  EXPECT_DOUBLE_EQ(std::get<double>(Global("dt")), 0.25);
  EXPECT_EQ(std::get<std::int64_t>(Global("n")), 1);
  EXPECT_EQ(std::get<std::int64_t>(Global("t.fingerId")), 3);
  EXPECT_EQ(std::get<bool>(Global("began")), true);
  EXPECT_EQ(std::get<std::int64_t>(Global("w")), engine::Screen::kDefaultWidth);
  // One touch is down, so index 0 is the last valid one and 1 is out of range.
  EXPECT_FALSE(lua->Run("Input.GetTouch(1)", "=range").ok);
}

// Lua routines and action lists run on the coroutine manager's runner.
TEST_F(EngineApiTest, CoroutineManagerRunsLuaWork) {
  // DoAction takes a single function, which may yield, or a list of functions to run in order.
  // QueueAction puts its function on the queue named "q".
  Run(R"(
    steps, order = 0, {}
    id = CoroutineManager.DoAction(function()
      steps = 1; coroutine.yield(); steps = 2
    end)
    CoroutineManager.DoAction({function() order[#order + 1] = "a" end,
                               function() order[#order + 1] = "b" end})
    CoroutineManager.QueueAction("q", function() order[#order + 1] = "q" end))");
  EXPECT_GT(std::get<std::int64_t>(Global("id")), 0);
  // No frame has run yet: DoAction itself carries the routine up to its first yield. The step
  // after the yield needs the frames that follow.
  EXPECT_EQ(std::get<std::int64_t>(Global("steps")), 1);
  Frames(4);
  EXPECT_EQ(std::get<std::int64_t>(Global("steps")), 2);
  Run("joined = table.concat(order, ',')");
  const std::string joined = std::get<std::string>(Global("joined"));
  EXPECT_NE(joined.find('a'), std::string::npos);
  EXPECT_NE(joined.find('q'), std::string::npos);
  // The list's own order is checked here, and the place of the queued q is left open.
  EXPECT_LT(joined.find('a'), joined.find('b'));
}

// StringUtils parses delimited numbers; a malformed piece is a Lua error, not a crash.
TEST_F(EngineApiTest, StringUtilsArrays) {
  // Lua tables count from 1, so f[1] is the 1.5 of "1.5,2" and i[2] is the 4 of "3|4".
  Run(R"(f = StringUtils.ToFloatArray("1.5,2", ","); i = StringUtils.ToIntArray("3|4", "|")
       f1, i2 = f[1], i[2])");
  EXPECT_DOUBLE_EQ(std::get<double>(Global("f1")), 1.5);
  EXPECT_EQ(std::get<std::int64_t>(Global("i2")), 4);
  EXPECT_FALSE(lua->Run(R"(StringUtils.ToIntArray("1,x", ","))", "=bad").ok);
}

// Each plain callback argument list takes a Lua function; a non-function is refused and nil
// gives an empty callback.
TEST_F(EngineApiTest, PlainCallbackArgumentLists) {
  using mossbay::script_api::CallbackArg;
  // Holds the wrapped script functions until they are called further down. It is a local of the
  // test body, so the callbacks are gone before the fixture is torn down.
  std::vector<std::function<void()>> calls;
  bool condition = false;
  // Registers a Lua function Take.<name> that turns its first argument into a C++ callback and
  // stores a closure which calls it with fixed values. The argument is read from the Lua stack
  // during the call, since it is no longer there afterwards.
  auto take = [&](const char* name, auto invoke) {
    lua->SetFunction(std::string("Take.") + name, [&calls, invoke](lua_State* L) -> int {
      calls.push_back(invoke(L));
      return 0;
    });
  };
  take("None", [](lua_State* L) { return [f = CallbackArg<void()>(L, 1)] { f(); }; });
  take("Int", [](lua_State* L) { return [f = CallbackArg<void(int)>(L, 1)] { f(7); }; });
  take("Float", [](lua_State* L) { return [f = CallbackArg<void(float)>(L, 1)] { f(0.5f); }; });
  take("IntInt", [](lua_State* L) { return [f = CallbackArg<void(int, int)>(L, 1)] { f(2, 3); }; });
  take("FloatFloat", [](lua_State* L) {
    return [f = CallbackArg<void(float, float)>(L, 1)] { f(0.25f, 0.75f); };
  });
  // The one callback that returns something: the script's true travels back into the C++ variable.
  take("Condition", [&condition](lua_State* L) {
    return [f = CallbackArg<bool()>(L, 1), &condition] { condition = f(); };
  });
  Run(R"(
    got = {}
    Take.None(function(...) got.none = select('#', ...) end)
    Take.Int(function(i) got.int = i end)
    Take.Float(function(x) got.float = x end)
    Take.IntInt(function(a, b) got.intint = a * 10 + b end)
    Take.FloatFloat(function(a, b) got.floatfloat = a + b end)
    Take.Condition(function() return true end))");
  // The callbacks run after the script that passed them has ended, so they must keep their Lua
  // functions alive themselves.
  for (auto& call : calls) call();
  engine::LuaResult r = Run("return got.none, got.int, got.float, got.intint, got.floatfloat");
  ASSERT_EQ(r.values.size(), 5u);
  // select('#', ...) counts the arguments, so 0 shows that a plain callback gets none, not even a
  // nil. For two integers the script computes 2 * 10 + 3 = 23, which would be 32 if they were
  // swapped.
  EXPECT_EQ(std::get<std::int64_t>(r.values[0]), 0);
  EXPECT_EQ(std::get<std::int64_t>(r.values[1]), 7);
  EXPECT_DOUBLE_EQ(std::get<double>(r.values[2]), 0.5);
  EXPECT_EQ(std::get<std::int64_t>(r.values[3]), 23);
  EXPECT_DOUBLE_EQ(std::get<double>(r.values[4]), 1.0);
  EXPECT_TRUE(condition);
  EXPECT_FALSE(lua->Run("Take.Int(5)", "=bad").ok) << "a number is no callback";
  bool empty = false;
  // With nil the conversion succeeds but gives a callback that tests as false, so the host has to
  // check it before calling.
  lua->SetFunction("Take.Nothing", [&empty](lua_State* L) -> int {
    empty = !CallbackArg<void(int)>(L, 1);
    return 0;
  });
  Run("Take.Nothing(nil)");
  EXPECT_TRUE(empty);
}

}  // namespace
}  // namespace scriptapitest
