// A 100 x 50 view at the lower left of a 200 x 100 screen whose content holds `pages` pages of
// 100 x 50 side by side; pointer sequences are fed through the input and event system.
#pragma once

#include <cmath>
#include <vector>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ray_caster.h"
#include "src/interaction/paging/paging_copies.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/support/engine_fixture.h"

namespace paging_test {

using engine::InputEvent;
using engine::SceneObject;
using engine::Vec2;

class PagingTest : public testing_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    mossbay::RegisterPagingTypes();
    engine::Input::Install();
    engine::Screen::SetSize(200, 100);
    SceneObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    auto* canvas = ui_test::OverlayCanvas();
    canvas->sceneObject()->AddComponent<engine::GraphicRaycaster>();
    root = canvas->sceneObject();
  }
  void Feed(std::vector<InputEvent> events) {
    for (auto& e : events) engine::Input::Feed(e);
    Frames(1);
  }
  // Presses at `from`, moves in three frames to `to`, waits `hold` seconds, releases there.
  void Drag(Vec2 from, Vec2 to, double hold = 0) {
    Feed({InputEvent::TouchDown(0, from)});
    for (int i = 1; i <= 3; ++i) Feed({InputEvent::TouchMove(0, from + (to - from) * (i / 3.f))});
    realClock->Advance(hold);
    Feed({InputEvent::TouchUp(0, to)});
  }
  // The view and `pages` pages; the view's own image takes the pointer.
  template <class View>
  View* MakeView(int pages, Vec2 size = {100, 50}) {
    auto* img = ui_test::Solid(root, {0.2f, 0.2f, 0.2f, 1}, {0, 0}, {0, 0}, size);
    auto* view = img->sceneObject()->AddComponent<View>();
    auto* content =
        ui_test::Element(img->sceneObject(), {0, 0}, {0, 1}, {0, 0.5f}, {size.x * pages, 0});
    for (int i = 0; i < pages; ++i)
      ui_test::Element(content, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, size, {size.x * i, 0});
    view->content = ui_test::Ui(content);
    view->vertical = false;
    view->Init();
    return view;
  }
  static float X(const mossbay::PageViewBase* v) { return v->content->anchoredPosition().x; }

  SceneObject* root = nullptr;
};

inline std::shared_ptr<engine::Sprite> Dot(float pixels, float ppu = 100) {
  auto s = std::make_shared<engine::Sprite>();
  s->rect = {0, 0, pixels, pixels};
  s->pixelsPerUnit = ppu;
  return s;
}

}  // namespace paging_test
