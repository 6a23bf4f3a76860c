/*
 * Runs Lua chunks against the GameUtils table and checks them from two sides. Most results are
 * asserted inside the chunk itself; effects that must reach the engine are checked from C++ after
 * the chunk returns, on scene objects, static properties or Lua globals. Objects made in C++ are
 * picked up by scripts through SceneObject.Find, so they have to exist before the chunk runs. One
 * test covers errors, where the chunk must fail with a given text, and the last adds a second set
 * of static properties to the same table.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "src/scripting/api/api_support.h"
#include "src/scripting/utils/game_utils_types.h"
#include "tests/src/scripting/api/script_fixture.h"

namespace scriptapitest {
namespace {

using GameUtilsApiTest = ScriptTest;

// Scripts reach the helpers with objects or transforms, get destroyed objects treated as absent
// and have their in/out lists filled in place.
TEST_F(GameUtilsApiTest, ObjectsVectorsAndLists) {
  engine::SceneObject* root = engine::SceneObject::Create("Root");
  engine::SceneObject* a = engine::SceneObject::Create("A");
  a->transform()->SetParent(root->transform(), false);
  // Three different coordinates let the script see that setting y to 5 leaves x at 1 and z at 3.
  a->transform()->SetLocalPosition({1, 2, 3});
  engine::SceneObject* gone = engine::SceneObject::Create("Gone");
  // The reference goes into a global so that it outlives this chunk, and it is taken while the
  // object still exists, because the next chunk needs a handle to something already destroyed.
  Run(R"(held = SceneObject.Find("Gone"))");
  engine::DestroyNow(gone);
  // VectorDivVector1st keeps a component whose divisor is 0: {4, 6, 8, 1} by {2, 0, 4, 0} gives
  // {2, 6, 2, 1}. VectorTrim2 goes by magnitude: of -4 and 2 the smaller is 2, so x becomes -2 and
  // w 0.5. GetStringNumber replaces the three stale entries with 12, 345 and 6, while
  // DisassembleString appends, so one kept entry plus four fields, one of them empty, makes five.
  Run(R"(
    local root = SceneObject.Find("Root")
    local a = GameUtils.FindGameObjectByName(root, "A")
    assert(a.name == "A")
    assert(GameUtils.FindGameObjectStartWith(root.transform, "B", StringSearchType.Contains) == nil)
    local p = GameUtils.OnlySetOneTransform(a.transform, 5, PointType.y)
    assert(p.x == 1 and p.y == 5 and p.z == 3, "set one")
    local err = GameUtils.ErrVector3
    assert(err.x == -9999 and err.y == -9999 and err.z == -9999)
    err.x = 0
    assert(GameUtils.ErrVector3.x == -9999, "ErrVector3 is a fresh table on every read")
    assert(not pcall(function() GameUtils.ErrVector3 = {} end), "ErrVector3 is read-only")
    assert(GameUtils.OnlySetXYTransform(1, 2, held).x == -9999, "a destroyed object is absent")
    local w = GameUtils.World2Location(a, {x = 4, y = 4, z = 4})
    assert(w.x == 4, "parent space of a root's child is world space")
    local d = GameUtils.VectorDivVector1st({x = 4, y = 6, z = 8, w = 1}, {x = 2, y = 0, z = 4, w = 0})
    assert(d.x == 2 and d.y == 6 and d.z == 2 and d.w == 1, "divide")
    local t = GameUtils.VectorTrim2({x = -4, y = 2, z = 8, w = 1})
    assert(t.x == -2 and t.w == 0.5, "trim by the smallest of x and y")

    runs = {"stale", "entries", "here"}
    local same = GameUtils.GetStringNumber("abc12de345f6", runs)
    assert(same == runs and #runs == 3 and runs[2] == "345", "runs in place")
    assert(GameUtils.GetStringNumber("abc12de345f6", 0, false) == "6")
    fields = {"kept"}
    GameUtils.DisassembleString("a,b,,c", fields)
    assert(#fields == 5 and fields[4] == "" and fields[5] == "c", "appended")
    assert(GameUtils.DisassembleString("a,b") == nil, "no list, nothing")
    local grid = GameUtils.Get9Position2D({x = 0, y = 0, z = 0}, 3, 0)
    assert(#grid == 3 and grid[2].x == -3, "grid")

    GameUtils.ActiveGameObject(root, "A", false)
    GameConfigPath.UICAMERADEPTH = 4
    root_path = GameConfigPath.UIROOT)");
  // The last statements of the chunk act on engine state, so their effect is read here through the
  // C++ side rather than through Lua again.
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(mossbay::GameConfigPath::UICAMERADEPTH(), 4);
  // root_path is left global in the script because Global cannot see a chunk's locals.
  EXPECT_EQ(std::get<std::string>(Global("root_path")), "UI/UI Root");
}

// Failures the helpers report reach scripts as Lua errors.
TEST_F(GameUtilsApiTest, ReportedFailuresAreLuaErrors) {
  // Each pair holds a chunk and a piece of the error it must raise. 2024-02-30 never exists, and
  // 2023-02-29 fails because 2023 is no leap year. The two "main camera" cases depend on this test
  // creating no camera.
  const std::pair<const char*, const char*> cases[] = {
      {"GameUtils.String2Vector3('(1, x, 3)')", "no 3D vector"},
      {"GameUtils.String2Vector2('(1)')", "no 2D vector"},
      {"GameUtils.RandomInt(-1)", "negative"},
      {"GameUtils.LuaGetDateSubtract(2024, 2, 30, 2024, 1, 1)", "impossible date"},
      {"GameUtils.LuaGetNowDateSubtractSeconds('2024,3')", "no date string"},
      {"GameUtils.DateTime2String({year = 2023, month = 2, day = 29})", "impossible date"},
      {"GameUtils.GetBottomLeft()", "main camera"},
      {"GameUtils.SetTransformOutScreenByParent2D(SceneObject.Create('a'), "
       "SceneObject.Create('b'), 1, 1, AnchorType.Left)",
       "main camera"},
      {"GameUtils.SetTransformOutScreen2D(nil, 1, 1, AnchorType.Left)", "no object"},
      {"GameUtils.World2Location(42, {x = 0, y = 0, z = 0})", "engine object expected"},
  };
  for (const auto& [code, fragment] : cases) {
    // The environment is called directly because failure is the expected outcome and the result
    // has to be inspected.
    const engine::LuaResult r = lua->Run(code, "=fail");
    EXPECT_FALSE(r.ok) << code;
    // Matching a fragment leaves the rest of the message free to change.
    EXPECT_NE(r.error.find(fragment), std::string::npos) << code << ": " << r.error;
  }
}

// Off-screen placement, dates and the random range through the binding.
TEST_F(GameUtilsApiTest, ScreenDatesAndRanges) {
  // The 2:1 screen fixes the numbers below: an orthographic size of 5 is half the height, so the
  // view is 10 to each side and its left edge lies at x = -10.
  engine::Screen::SetSize(200, 100);
  engine::SceneObject* cam = engine::SceneObject::Create("Camera");
  // The placement helpers look for the main camera, which is found by this tag.
  cam->SetTag(engine::Camera::kMainTag);
  cam->transform()->SetPosition({0, 0, -10});
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 5;
  engine::SceneObject* mover = engine::SceneObject::Create("Mover");
  // Left with a distance of 2 gives -10 - 2 = -12, and the offset adds 1 to y. From 2024-02-28 to
  // 2024-03-01 is two days because of the leap day. NumberRange.New(5, 2) sorts its bounds, so Get
  // stays within 2 to 5.
  Run(R"(
    local mover = SceneObject.Find("Mover")
    local p = GameUtils.SetTransformOutScreen2D(mover, 2, 0, AnchorType.Left, {x = 0, y = 1, z = 0})
    assert(p.x == -12 and p.y == 1, "left of the screen")
    local c = GameUtils.SetTransformOutScreen2D(mover.transform, 2, 0, AnchorType.Center)
    assert(c.x == -9999, "Center has no answer")
    local mid = GameUtils.GetScreenPoint2D()
    assert(mid.x == 0 and mid.y == 0)
    assert(GameUtils.GetBottomLeft().x == -10)

    assert(GameUtils.DateTime2String({year = 2024, month = 3, day = 7, hour = 9, min = 5, sec = 2})
           == "2024,3,7,9,5,2")
    assert(GameUtils.LuaGetDateSubtract(2024, 3, 1, 2024, 2, 28) == 2)

    local r = GameUtils.NumberRange.New(5, 2)
    assert(r.m_min == 2 and r.m_max == 5)
    local v = r:Get()
    assert(v >= 2 and v <= 5)
    assert(GameUtils.NumberRange.New().m_max == 0)
    assert(math.type(GameUtils.NumberRange.GetRandomSeed()) == "integer"))");
  // The position from the Left call is still in place, so the later Center call, which answered
  // -9999, did not move the object.
  EXPECT_EQ(mover->transform()->localPosition(), engine::Vec3(-12, 1, 0));
}

// A second area installing static properties on the same table keeps the first one's.
TEST_F(GameUtilsApiTest, StaticPropertiesOfSeveralInstallersCombine) {
  // The accessors capture this local by reference, so scripts may use Extra only while this test
  // body is running.
  int extra = 3;
  mossbay::script_api::StaticProperties()
      .Add<int>(
          "Extra", [&] { return extra; }, [&](int v) { extra = v; })
      .Install(*lua, "GameUtils");
  // ErrVector3 comes from the earlier installation and Extra from the one above. Plain belongs to
  // neither, so its assignment must end up as an ordinary raw key of the table.
  Run(R"(
    assert(GameUtils.ErrVector3.x == -9999)
    assert(GameUtils.Extra == 3)
    GameUtils.Extra = 8
    GameUtils.Plain = 1
    assert(rawget(GameUtils, "Plain") == 1))");
  // The value 8 shows that the assignment went through the setter and was not just stored in the
  // Lua table.
  EXPECT_EQ(extra, 8);
}

}  // namespace
}  // namespace scriptapitest
