/*
 * Lua builds a small canvas with a button, and touches fed from C++ pass through the event system
 * back to a Lua listener. Each touch is fed first and takes effect in the next frame, so a Frames
 * call follows each Feed. A second test checks that wrong values raise errors.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_types.h"
#include "tests/src/scripting/api/script_fixture.h"

namespace scriptapitest {
namespace {

// Fixes the screen at 200 x 100 and installs input before any test feeds a touch, which gives the
// positions below a known frame.
class UiApiTest : public ScriptTest {
 public:
  void SetUp() override {
    ScriptTest::SetUp();
    engine::RegisterUiTypes();
    engine::Input::Install();
    engine::Screen::SetSize(200, 100);
  }
  // Throws on a Lua integer, so counters such as `clicks` are read as std::int64_t instead.
  double Number(const char* name) { return std::get<double>(Global(name)); }
};

// A script builds a canvas with a button, lays it out, hears its click from a touch, and reads
// whether the finger is over the UI.
TEST_F(UiApiTest, ScriptsBuildAndUseWidgets) {
  Run(R"(
    SceneObject.Create("Events"):AddComponent("EventSystem")
    local root = SceneObject.CreateUi("Canvas")
    local canvas = root:AddComponent("Canvas")
    canvas.renderMode = RenderMode.ScreenSpaceOverlay
    root:AddComponent("GraphicRaycaster")
    local scaler = root:AddComponent("CanvasScaler")
    scaler.uiScaleMode = ScaleMode.ConstantPixelSize
    local o = SceneObject.CreateUi("Button")
    o.transform:SetParent(root.transform, false)
    local t = o.transform
    t.anchorMin = {x = 0, y = 0}
    t.anchorMax = {x = 0, y = 0}
    t.pivot = {x = 0, y = 0}
    t.sizeDelta = {x = 40, y = 20}
    t.anchoredPosition = {x = 10, y = 10}
    local img = o:AddComponent("Image")
    img.color = {r = 1, g = 0, b = 0, a = 1}
    img.fillAmount = 0.5
    fill = img.fillAmount
    local button = o:AddComponent("Button")
    clicks = 0
    listener = button:AddClickListener(function() clicks = clicks + 1 end)
  )");
  Frames(1);  // the canvas takes the screen's place in its first frame
  Run(R"(
    local t = SceneObject.Find("Button").transform
    corner = t:GetWorldCorners()[3].x
    width = t.rect.width
  )");
  EXPECT_DOUBLE_EQ(Number("fill"), 0.5);
  // Lua lists start at 1, so [3] is the third corner, on the right edge: position 10 plus width 40
  // gives 50.
  EXPECT_DOUBLE_EQ(Number("corner"), 50);
  EXPECT_DOUBLE_EQ(Number("width"), 40);
  // The button covers x 10 to 50 and y 10 to 30, so (20, 15) lies inside it.
  engine::Input::Feed(engine::InputEvent::TouchDown(0, {20, 15}));
  Frames(1);
  // Asked while finger 0 is still down, before the TouchUp is fed.
  Run("over = EventSystem.Current():IsPointerOverUi(0)");
  EXPECT_EQ(std::get<bool>(Global("over")), true);
  // Released where it was pressed, which completes the click.
  engine::Input::Feed(engine::InputEvent::TouchUp(0, {20, 15}));
  Frames(1);
  EXPECT_EQ(std::get<std::int64_t>(Global("clicks")), 1);
  // `listener` is the handle the first chunk kept as a global. With it removed, Press must leave
  // the count at 1.
  Run(R"(
    local b = SceneObject.Find("Button"):GetComponent("Button")
    b:RemoveClickListener(listener)
    b:Press()
  )");
  EXPECT_EQ(std::get<std::int64_t>(Global("clicks")), 1);
}

// Out-of-range enumerations and listeners that are not functions are script errors.
TEST_F(UiApiTest, BadValuesAreScriptErrors) {
  // Each chunk makes its own object, so one failure can't affect the next.
  for (const char* code : {
           "SceneObject.CreateUi('C'):AddComponent('Canvas').renderMode = 5",
           "SceneObject.CreateUi('I'):AddComponent('Image').type = -1",
           "SceneObject.CreateUi('B'):AddComponent('Button'):AddClickListener(3)",
       }) {
    SCOPED_TRACE(code);
    engine::LuaResult r = lua->Run(code, "=test");
    EXPECT_FALSE(r.ok);
  }
}

}  // namespace
}  // namespace scriptapitest
