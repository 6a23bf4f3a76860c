#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ray_caster.h"
#include "engine/ui/slider.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::InputEvent;
using engine::SceneObject;
using engine::Slider;
using engine::Vec2;
using ui_test::Element;
using ui_test::Solid;
using ui_test::Ui;

// A 100 x 20 slider at the screen's lower left: a fill and a 10-wide handle, each in an area
// that spans the slider.
class UiSlider : public testing_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    engine::RegisterUiTypes();
    engine::Input::Install();
    engine::Screen::SetSize(200, 100);
    SceneObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    auto* canvas = ui_test::OverlayCanvas();
    canvas->sceneObject()->AddComponent<engine::GraphicRaycaster>();
    auto* back = Solid(canvas->sceneObject(), {1, 1, 1, 1}, {0, 0}, {0, 0}, {100, 20});
    auto* fillArea = Element(back->sceneObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
    fill = Ui(Solid(fillArea, {0, 1, 0, 1}, {0, 0}, {0, 1}, {0, 0})->sceneObject());
    auto* handleArea = Element(back->sceneObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
    handle = Ui(Solid(handleArea, {1, 0, 0, 1}, {0, 0}, {0, 1}, {10, 0}, {0, 0}, {0.5f, 0.5f})
                    ->sceneObject());
    slider = back->sceneObject()->AddComponent<Slider>();
    slider->fillRect = fill;
    slider->handleRect = handle;
    slider->onValueChanged.AddListener([this](float v) { heard.push_back(v); });
  }
  void Feed(InputEvent e) {
    engine::Input::Feed(e);
    Frames(1);
  }
  Slider* slider = nullptr;
  engine::UiTransform* fill = nullptr;
  engine::UiTransform* handle = nullptr;
  std::vector<float> heard;
};

// A press moves the value to the pointer, a drag follows it from the first pixel, and the fill
// and handle show it; a press on the handle keeps the grab point.
TEST_F(UiSlider, PressAndDragSetTheValue) {
  Feed(InputEvent::TouchDown(0, {25, 10}));
  EXPECT_FLOAT_EQ(slider->value(), 0.25f);
  EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.25f);
  EXPECT_FLOAT_EQ(handle->anchorMin().x, 0.25f);
  Feed(InputEvent::TouchMove(0, {27, 10}));
  EXPECT_FLOAT_EQ(slider->value(), 0.27f);
  Feed(InputEvent::TouchMove(0, {75, 10}));
  Feed(InputEvent::TouchUp(0, {75, 10}));
  EXPECT_FLOAT_EQ(slider->value(), 0.75f);

  Feed(InputEvent::TouchDown(0, {78, 10}));  // on the handle, 3 right of its centre
  EXPECT_FLOAT_EQ(slider->value(), 0.75f);
  Feed(InputEvent::TouchMove(0, {88, 10}));
  Feed(InputEvent::TouchMove(0, {300, 10}));  // past the end
  Feed(InputEvent::TouchUp(0, {300, 10}));
  EXPECT_FLOAT_EQ(slider->value(), 1);
  EXPECT_EQ(heard, (std::vector<float>{0.25f, 0.27f, 0.75f, 0.85f, 1}));

  slider->SetInteractable(false);
  Feed(InputEvent::TouchDown(0, {10, 10}));
  Feed(InputEvent::TouchUp(0, {10, 10}));
  EXPECT_FLOAT_EQ(slider->value(), 1);
}

// Values are clamped to the range, rounded when whole, and heard only when they change; a
// reversed slider fills from the far end.
TEST_F(UiSlider, RangeRoundingAndDirection) {
  slider->SetMinValue(10);
  slider->SetMaxValue(20);
  EXPECT_FLOAT_EQ(slider->value(), 10);
  struct Case {
    float set;
    float value;
  } cases[] = {{15.5f, 15.5f}, {25, 20}, {-3, 10}, {NAN, 10}, {INFINITY, 10}};
  for (const Case& c : cases) {
    slider->SetValue(c.set);
    EXPECT_FLOAT_EQ(slider->value(), c.value) << c.set;
  }
  slider->SetWholeNumbers(true);
  slider->SetValue(12.6f);
  EXPECT_FLOAT_EQ(slider->value(), 13);
  const auto before = heard.size();
  slider->SetValue(13.2f);
  slider->SetValueWithoutNotify(17);
  EXPECT_EQ(heard.size(), before);
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.7f);

  slider->SetDirection(engine::SliderDirection::RightToLeft);
  EXPECT_FLOAT_EQ(fill->anchorMin().x, 0.3f);
  EXPECT_FLOAT_EQ(fill->anchorMax().x, 1);
  Feed(InputEvent::TouchDown(0, {20, 10}));
  Feed(InputEvent::TouchUp(0, {20, 10}));
  EXPECT_FLOAT_EQ(slider->value(), 18);

  slider->SetMaxValue(10);  // an empty range
  EXPECT_FLOAT_EQ(slider->value(), 10);
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0);
}

}  // namespace
