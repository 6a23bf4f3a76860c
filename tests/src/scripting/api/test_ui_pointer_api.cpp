#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/ui/ui_types.h"
#include "src/interaction/touch/touch_event_trigger.h"
#include "tests/src/scripting/api/script_fixture.h"

namespace scriptapitest {
namespace {

class UiPointerApiTest : public ScriptTest {
 public:
  void SetUp() override {
    ScriptTest::SetUp();
    engine::RegisterUiTypes();
    mossbay::RegisterTouchTypes();
    engine::Input::Install();
    engine::Screen::SetSize(200, 100);
    // A 40 x 40 image at (10, 10) with a touch trigger whose callbacks note the pointer record;
    // the main camera gives the trigger its world positions.
    Run(R"(
      local eye = SceneObject.Create("Eye")
      eye.tag = "Main"
      eye:AddComponent("Camera")
      SceneObject.Create("Events"):AddComponent("EventSystem")
      local root = SceneObject.CreateUi("Canvas")
      root:AddComponent("Canvas")
      root:AddComponent("GraphicRaycaster")
      local o = SceneObject.CreateUi("Pad")
      o.transform:SetParent(root.transform, false)
      local t = o.transform
      t.anchorMin = {x = 0, y = 0}
      t.anchorMax = {x = 0, y = 0}
      t.pivot = {x = 0, y = 0}
      t.sizeDelta = {x = 40, y = 40}
      t.anchoredPosition = {x = 10, y = 10}
      o:AddComponent("Image")
      local trigger = TouchEventTrigger.Get(o)
      seen = {}
      local function name(o) return o and o.name or "none" end
      trigger.onTouchBegan = function(sender, data)
        local p = data.pointerEventData
        kept = p
        seen.began = {id = p.pointerId, x = p.position.x, enter = name(p.pointerEnter),
                      button = p.button,
                      hit = name(p.pointerCurrentRaycast.object)}
      end
      trigger.onTouchMoved = function(sender, data)
        local p = data.pointerEventData
        seen.moved = {dx = p.delta.x, pressX = p.pressPosition.x, press = name(p.pointerPress),
                      drag = name(p.pointerDrag)}
      end
      trigger.onClick = function(sender, data)
        seen.clicks = data.pointerEventData.clickCount
      end
    )");
  }
  void Feed(engine::InputEvent e) {
    engine::Input::Feed(e);
    Frames(1);
  }
  double Number(const char* expr) {
    Run(std::string("value = ") + expr);
    const engine::LuaValue v = Global("value");
    if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
    return std::get<double>(v);
  }
  std::string Text(const char* expr) {
    Run(std::string("value = ") + expr);
    return std::get<std::string>(Global("value"));
  }
};

// Touch callbacks hand scripts the event system's record: its pointer, positions, the objects
// it pressed and entered, and the click count; a kept record reads nil for destroyed objects.
TEST_F(UiPointerApiTest, TouchCallbacksCarryThePointerRecord) {
  Feed(engine::InputEvent::TouchDown(2, {20, 20}));
  Feed(engine::InputEvent::TouchUp(2, {20, 20}));
  EXPECT_EQ(Number("seen.began.id"), 2);
  EXPECT_EQ(Number("seen.began.x"), 20);
  EXPECT_EQ(Number("seen.began.button"), 0);
  EXPECT_EQ(Text("seen.began.enter"), "Pad");
  EXPECT_EQ(Text("seen.began.hit"), "Pad");
  EXPECT_EQ(Number("seen.clicks"), 1);

  Feed(engine::InputEvent::TouchDown(2, {20, 20}));
  Feed(engine::InputEvent::TouchMove(2, {34, 21}));
  EXPECT_EQ(Number("seen.moved.dx"), 14);
  EXPECT_EQ(Number("seen.moved.pressX"), 20);
  EXPECT_EQ(Text("seen.moved.press"), "Pad");
  EXPECT_EQ(Text("seen.moved.drag"), "Pad");
  Feed(engine::InputEvent::TouchUp(2, {34, 21}));

  Run(R"(Object.Destroy(SceneObject.Find("Pad")))");
  Frames(1);
  Run(R"(
    gone = kept.pointerPress == nil and kept.lastPress == nil and
           not kept.pointerCurrentRaycast.isValid and kept.pressEventCamera == nil
  )");
  EXPECT_TRUE(std::get<bool>(Global("gone")));
}

// Scripts make a record and call the trigger's callbacks with it; the record they passed is the
// one the callback sees. Calling without a record is a script error.
TEST_F(UiPointerApiTest, ScriptsDriveATriggerWithTheirOwnRecord) {
  Run(R"(
    local trigger = TouchEventTrigger.Get(SceneObject.Find("Pad"))
    local d = PointerEventData.New()
    d.position = {x = 30, y = 30}
    d.pressPosition = {x = 30, y = 30}
    trigger:OnPointerDown(d)
    same = kept == d
    x = seen.began.x
  )");
  EXPECT_TRUE(std::get<bool>(Global("same")));
  EXPECT_EQ(std::get<double>(Global("x")), 30);
  EXPECT_FALSE(
      lua->Run("TouchEventTrigger.Get(SceneObject.Find('Pad')):OnPointerDown(nil)", "=t").ok);
  EXPECT_FALSE(lua->Run("PointerEventData.New().pointerId = 3", "=t").ok);
}

}  // namespace
}  // namespace scriptapitest
