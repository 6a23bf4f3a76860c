#include <gtest/gtest.h>

#include "engine/core/message.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/ray_caster.h"
#include "src/interaction/relays/drag_scroll_rect.h"
#include "src/interaction/relays/event_trigger_listener.h"
#include "src/interaction/relays/tgui_event_delegate.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::InputEvent;
using engine::SceneObject;
using engine::Vec2;

class Relays : public testing_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    mossbay::RegisterRelayTypes();
    engine::Input::Install();
    engine::Screen::SetSize(200, 100);
  }
  void Feed(const InputEvent& e) {
    engine::Input::Feed(e);
    Frames(1);
  }
  static engine::UiTransform* Ui(SceneObject* o) {
    return static_cast<engine::UiTransform*>(o->transform());
  }
};

// Press and release of touch 0 that moved 30 pixels right: the total offset at the release is
// (30, 0); without any touch the mouse stands in, and nothing breaks.
TEST_F(Relays, TouchDelegateOffsets) {
  auto* o = SceneObject::Create("Pad");
  auto* d = o->AddComponent<mossbay::TGUIEventDelegate>();
  Vec2 atEnd{-1};
  int begins = 0, clicks = 0;
  d->OnTouchBegin.Subscribe([&](mossbay::TGUIEventDelegate*) { ++begins; });
  d->OnTouchEnd.Subscribe([&](mossbay::TGUIEventDelegate* s) { atEnd = s->PixelTotalOffsetPos; });
  d->OnSingleClick.Subscribe([&](mossbay::TGUIEventDelegate*) { ++clicks; });
  Feed(InputEvent::TouchDown(0, {10, 10}));
  engine::Send(o, "OnPress", true);
  Feed(InputEvent::TouchMove(0, {40, 10}));
  engine::Send(o, "OnPress", false);
  engine::Send(o, "OnClick");
  EXPECT_EQ(begins, 1);
  EXPECT_EQ(atEnd, Vec2(30, 0));
  EXPECT_EQ(d->PixelOffsetPos, Vec2(30, 0));
  EXPECT_EQ(clicks, 1);
  Feed(InputEvent::TouchUp(0, {40, 10}));
  Frames(1);
  engine::Send(o, "OnPress", true);
  engine::Send(o, "OnDrag", std::int64_t{3});
  EXPECT_EQ(d->PixelOffsetPos, Vec2(0));
}

// A drag that starts on an element inside a scroll view moves the view; disabling the view
// mid-drag stops the forwarding for the rest of that drag, while its end is still passed on.
TEST_F(Relays, DragScrollRectForwardsUntilTheViewIsDisabled) {
  SceneObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  auto* root = SceneObject::CreateUi("Canvas");
  root->AddComponent<engine::Canvas>();
  root->AddComponent<engine::GraphicRaycaster>();
  auto* view = SceneObject::CreateUi("View");
  view->transform()->SetParent(root->transform(), false);
  Ui(view)->SetAnchorMin({0, 0});
  Ui(view)->SetAnchorMax({1, 1});
  Ui(view)->SetSizeDelta({0, 0});
  auto* scroll = view->AddComponent<engine::ScrollView>();
  auto* content = SceneObject::CreateUi("Content");
  content->transform()->SetParent(view->transform(), false);
  Ui(content)->SetSizeDelta({600, 100});
  scroll->content = Ui(content);
  scroll->vertical = false;
  scroll->inertia = false;
  scroll->movementType = engine::MovementType::Unrestricted;
  content->AddComponent<engine::Image>();
  auto* relay = content->AddComponent<mossbay::DragScrollRect>();
  EXPECT_EQ(relay->scrollRect.get(), scroll);
  Feed(InputEvent::TouchDown(0, {100, 50}));
  Feed(InputEvent::TouchMove(0, {80, 50}));  // the drag begins here
  Feed(InputEvent::TouchMove(0, {70, 50}));
  EXPECT_TRUE(scroll->dragging());
  const float moved = Ui(content)->anchoredPosition().x;
  EXPECT_LT(moved, 0);
  scroll->SetEnabled(false);
  Feed(InputEvent::TouchMove(0, {60, 50}));
  EXPECT_FALSE(relay->m_DragEnabled);
  scroll->SetEnabled(true);
  Feed(InputEvent::TouchMove(0, {40, 50}));
  EXPECT_EQ(Ui(content)->anchoredPosition().x, moved);
  Feed(InputEvent::TouchUp(0, {40, 50}));
  EXPECT_FALSE(scroll->dragging());
}

// Get answers the listener already there without a new click list.
TEST_F(Relays, GlobalListenerGet) {
  auto* o = SceneObject::Create("Button");
  auto* l = mossbay::EventTriggerListener::Get(o);
  ASSERT_TRUE(l && l->OnTesselClick);
  auto* list = l->OnTesselClick.get();
  EXPECT_EQ(mossbay::EventTriggerListener::Get(o), l);
  EXPECT_EQ(l->OnTesselClick.get(), list);
  EXPECT_EQ(mossbay::EventTriggerListener::Get(nullptr), nullptr);
}

}  // namespace
