/*
 * Checks which pointer events reach which objects, and in what order, for touches and the mouse.
 * Small handler components write "name:event" entries to a log that the fixture owns; Step feeds
 * one frame of input and returns what that frame logged as one string, which the tests compare
 * with the expected text. The order of entries is therefore part of each check. Further tests
 * cover pointers resting on the UI, what lets rays pass, and pointer records that outlive their
 * ray caster.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/ui/alpha_group.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ray_caster.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::InputEvent;
using engine::PointerEventData;
using engine::SceneObject;
using engine::Vec2;
using ui_test::Solid;

// The handlers are created by the engine and hold no link to the fixture, so they reach its log
// through this pointer, which is set from SetUp until TearDown.
std::vector<std::string>* g_log = nullptr;

// Uses the object's name at the time of the event, so a rename shows in later entries. Without a
// log the event is dropped.
void Note(const engine::Component* c, const char* what) {
  if (g_log) g_log->push_back(c->sceneObject()->name() + ":" + what);
}

// Takes presses and clicks, as a button does.
class Pressable : public engine::Behaviour,
                  public engine::PointerEnterHandler,
                  public engine::PointerExitHandler,
                  public engine::PointerDownHandler,
                  public engine::PointerUpHandler,
                  public engine::PointerClickHandler {
 public:
  void OnPointerEnter(PointerEventData&) override { Note(this, "enter"); }
  void OnPointerExit(PointerEventData&) override { Note(this, "exit"); }
  void OnPointerDown(PointerEventData&) override { Note(this, "down"); }
  void OnPointerUp(PointerEventData&) override { Note(this, "up"); }
  void OnPointerClick(PointerEventData&) override { Note(this, "click"); }
};

// Takes drags and scrolls, as a scroll view does.
class Draggable : public engine::Behaviour,
                  public engine::InitializePotentialDragHandler,
                  public engine::BeginDragHandler,
                  public engine::DragHandler,
                  public engine::EndDragHandler,
                  public engine::ScrollHandler {
 public:
  void OnInitializePotentialDrag(PointerEventData&) override { Note(this, "potential"); }
  void OnBeginDrag(PointerEventData&) override { Note(this, "begin"); }
  void OnDrag(PointerEventData&) override { Note(this, "drag"); }
  void OnEndDrag(PointerEventData&) override { Note(this, "end"); }
  void OnScroll(PointerEventData&) override { Note(this, "scroll"); }
};

// Both: presses and drags of its own.
class Handle : public Pressable,
               public engine::InitializePotentialDragHandler,
               public engine::BeginDragHandler,
               public engine::DragHandler,
               public engine::EndDragHandler {
 public:
  void OnInitializePotentialDrag(PointerEventData&) override { Note(this, "potential"); }
  void OnBeginDrag(PointerEventData&) override { Note(this, "begin"); }
  void OnDrag(PointerEventData&) override { Note(this, "drag"); }
  void OnEndDrag(PointerEventData&) override { Note(this, "end"); }
};

// A 200 x 100 screen: button A (0..40, 0..40) with a plain child; button B (50..90, 0..40);
// handle D (100..140, 0..40); a scroll area (0..200, 50..100) holding button Btn (10..60,
// 60..90).
class UiEvents : public testing_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    engine::RegisterUiTypes();
    engine::Input::Install();
    engine::Screen::SetSize(200, 100);
    g_log = &log_;
    SceneObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    auto* canvas = ui_test::OverlayCanvas();
    canvas->sceneObject()->AddComponent<engine::GraphicRaycaster>();
    SceneObject* root = canvas->sceneObject();
    a = Named(Solid(root, {1, 0, 0, 1}, {0, 0}, {0, 0}, {40, 40}, {0, 0}), "A");
    a->AddComponent<Pressable>();
    // Has no handler and covers 5..15 of A on both axes, so a press at {8, 8} hits it first and
    // has to climb to A.
    Named(Solid(a, {0, 1, 0, 1}, {0, 0}, {0, 0}, {10, 10}, {5, 5}), "AChild");
    Named(Solid(root, {0, 0, 1, 1}, {0, 0}, {0, 0}, {40, 40}, {50, 0}), "B")
        ->AddComponent<Pressable>();
    Named(Solid(root, {1, 1, 1, 1}, {0, 0}, {0, 0}, {40, 40}, {100, 0}), "D")
        ->AddComponent<Handle>();
    auto* scroll = Named(Solid(root, {1, 1, 0, 1}, {0, 0}, {0, 0}, {200, 50}, {0, 50}), "Scroll");
    scroll->AddComponent<Draggable>();
    Named(Solid(scroll, {1, 0, 1, 1}, {0, 0}, {0, 0}, {50, 30}, {10, 10}), "Btn")
        ->AddComponent<Pressable>();
  }
  void TearDown() override {
    // Cleared before the base tear-down, so a handler called while objects are being removed
    // writes nothing.
    g_log = nullptr;
    EngineTest::TearDown();
  }
  static SceneObject* Named(engine::Image* img, const char* name) {
    img->sceneObject()->SetName(name);
    return img->sceneObject();
  }
  // Feeds the step's events, runs a frame, answers what was heard.
  std::string Step(const std::vector<InputEvent>& events) {
    // Drops whatever was logged between steps, so the answer covers this frame alone. Entries are
    // joined by single spaces in the order heard; the string is empty when no handler ran.
    log_.clear();
    for (const InputEvent& e : events) engine::Input::Feed(e);
    Frames(1);
    std::string out;
    for (const auto& l : log_) out += (out.empty() ? "" : " ") + l;
    return out;
  }

  SceneObject* a = nullptr;
  std::vector<std::string> log_;
};

// Each entry of `steps` is one frame and pairs with the entry of `heard` at the same index, ""
// standing for a silent frame.
struct Sequence {
  const char* name;
  std::vector<std::vector<InputEvent>> steps;
  std::vector<std::string> heard;  // per step
};

InputEvent Down(Vec2 p) {
  return InputEvent::TouchDown(0, p);
}
InputEvent Move(Vec2 p) {
  return InputEvent::TouchMove(0, p);
}
InputEvent Up(Vec2 p) {
  return InputEvent::TouchUp(0, p);
}

TEST_F(UiEvents, PointerSequences) {
  // The release goes to the pressed object wherever the finger is, but a click also needs the
  // finger over it. A lifted touch leaves what it hovers, hence the closing exits. When the scroll
  // area starts its drag at {45, 70}, 25 pixels from the press, the button gets its up at once and
  // no click later. The handle is both pressed and dragged, so its up waits for the release. The
  // wobble is 3 pixels and starts no drag.
  const Sequence cases[] = {
      {"tap", {{Down({20, 20})}, {Up({20, 20})}}, {"A:enter A:down", "A:up A:click A:exit"}},
      {"released over another object: no click",
       {{Down({20, 20})}, {Move({70, 20})}, {Up({70, 20})}},
       {"A:enter A:down", "A:exit B:enter", "A:up B:exit"}},
      {"released back over the pressed object: a click",
       {{Down({20, 20})}, {Move({70, 20})}, {Move({20, 20})}, {Up({20, 20})}},
       {"A:enter A:down", "A:exit B:enter", "B:exit A:enter", "A:up A:click A:exit"}},
      {"a press on a plain child bubbles to its parent",
       {{Down({8, 8})}, {Up({8, 8})}},
       {"A:enter A:down", "A:up A:click A:exit"}},
      {"drags go to the pressed object, even over another",
       {{Down({110, 20})}, {Move({125, 20})}, {Move({70, 20})}, {Up({70, 20})}},
       {"D:enter D:down D:potential", "D:begin D:drag", "D:exit B:enter D:drag",
        "D:up D:end B:exit"}},
      {"a scroll area takes over a drag that starts on its button",
       {{Down({20, 70})}, {Move({45, 70})}, {Move({60, 70})}, {Up({60, 70})}},
       {"Btn:enter Btn:down Scroll:potential", "Scroll:begin Btn:up Scroll:drag", "Scroll:drag",
        "Scroll:end Btn:exit"}},
      {"a wobble below the drag threshold is still a click",
       {{Down({20, 70})}, {Move({23, 70})}, {Up({23, 70})}},
       {"Btn:enter Btn:down Scroll:potential", "", "Btn:up Btn:click Btn:exit"}},
      {"a press on nothing",
       {{Down({180, 20})}, {Move({20, 20})}, {Up({20, 20})}},
       {"", "A:enter", "A:exit"}},
  };
  for (const Sequence& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.steps.size(), c.heard.size());
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      EXPECT_EQ(Step(c.steps[i]), c.heard[i]) << "step " << i;
    }
    // A frame without input keeps this case's release apart from the next case's press; what it
    // logs is not checked.
    Step({});
  }
}

// The mouse makes the same events as pointer -1, hovers without a press, and scrolls; the first
// touch also drives mouse button 0 without making a second click.
TEST_F(UiEvents, MouseAndTheFirstTouch) {
  EXPECT_EQ(Step({InputEvent::MouseMove({20, 20})}), "A:enter");
  EXPECT_EQ(Step({InputEvent::MouseDown(0)}), "A:down");
  // Unlike a lifted touch, a mouse with its button released still hovers, so no exit follows the
  // click.
  EXPECT_EQ(Step({InputEvent::MouseUp(0)}), "A:up A:click");
  // The move is fed first, so the scroll applies at {20, 70}. The button there takes no scrolls,
  // and the event climbs to the scroll area.
  EXPECT_EQ(Step({InputEvent::MouseMove({20, 70}), InputEvent::MouseScroll({0, 1})}),
            "A:exit Btn:enter Scroll:scroll");
  EXPECT_EQ(Step({InputEvent::MouseMove({180, 20})}), "Btn:exit");

  // Mouse button 0 reads as pressed as well, yet B hears a single down: the touch does not arrive
  // a second time as a mouse press.
  EXPECT_EQ(Step({Down({70, 20})}), "B:enter B:down");
  EXPECT_TRUE(engine::Input::GetMouseButtonDown(0));
  EXPECT_EQ(engine::Input::MousePosition(), Vec2(70, 20));
  EXPECT_EQ(Step({InputEvent::TouchDown(1, {20, 20})}), "A:enter A:down");
  EXPECT_FALSE(engine::Input::GetMouseButtonDown(0));  // only the first touch is the mouse
  // Both fingers lift in one frame, and the events of one pointer are finished before those of the
  // other begin.
  EXPECT_EQ(Step({Up({70, 20}), InputEvent::TouchUp(1, {20, 20})}),
            "B:up B:click B:exit A:up A:click A:exit");
  EXPECT_TRUE(engine::Input::GetMouseButtonUp(0));
}

// Whether a pointer is over the UI, per pointer id.
TEST_F(UiEvents, PointerOverUiPerPointer) {
  auto* es = engine::EventSystem::current();
  ASSERT_TRUE(es);
  // Finger 0 is on A. Finger 3 is right of D and below the scroll area, over nothing. Id 7 was
  // never used and reads as not over the UI. The next step reverses the first two answers.
  Step({Down({20, 20}), InputEvent::TouchDown(3, {180, 20})});
  EXPECT_TRUE(es->IsPointerOverUi(0));
  EXPECT_FALSE(es->IsPointerOverUi(3));
  EXPECT_FALSE(es->IsPointerOverUi(7));
  Step({Move({180, 30}), InputEvent::TouchMove(3, {20, 70})});
  EXPECT_FALSE(es->IsPointerOverUi(0));
  EXPECT_TRUE(es->IsPointerOverUi(3));
  Step({Up({180, 30}), InputEvent::TouchUp(3, {20, 70})});
  EXPECT_FALSE(es->IsPointerOverUi(3));
}

// Alpha groups that block no rays, graphics that are no ray targets and masks let the pointer
// through to what lies below; a handler that destroys its object mid-press breaks nothing.
TEST_F(UiEvents, WhatTakesRays) {
  // Added to the canvas last, the cover lies above A on the same 40 x 40 area, so A hears a press
  // only if the cover lets it through. The first two parts each turn off one way of taking rays
  // and leave the other on.
  auto* cover = Solid(SceneObject::Find("Canvas"), {1, 1, 1, 1}, {0, 0}, {0, 0}, {40, 40});
  cover->sceneObject()->AddComponent<engine::AlphaGroup>()->blocksRaycasts = false;
  EXPECT_EQ(Step({Down({20, 20})}), "A:enter A:down");
  Step({Up({20, 20})});
  cover->sceneObject()->GetComponent<engine::AlphaGroup>()->blocksRaycasts = true;
  cover->SetRaycastTarget(false);
  EXPECT_EQ(Step({Down({20, 20})}), "A:enter A:down");
  Step({Up({20, 20})});
  cover->SetRaycastTarget(true);
  cover->sceneObject()->SetName("Cover");
  cover->sceneObject()->AddComponent<Pressable>();
  EXPECT_EQ(Step({Down({20, 20})}), "Cover:enter Cover:down");
  // The cover is being pressed at this moment. The release has to find no receiver, and the press
  // after it has to reach A as usual. `cover` must not be used from here on.
  engine::DestroyNow(cover->sceneObject());
  EXPECT_EQ(Step({Up({20, 20})}), "");
  EXPECT_EQ(Step({Down({20, 20})}), "A:enter A:down");
  Step({Up({20, 20})});
}

}  // namespace

// A kept pointer record outlives the ray caster that filled it: its hits turn invalid and its
// cameras read as none instead of reaching into the destroyed caster.
TEST_F(UiEvents, KeptRecordOutlivesItsRayCaster) {
  auto* es = engine::EventSystem::current();
  ASSERT_TRUE(es);
  Step({Down({20, 20})});
  // Shares ownership of the record, so it stays readable below. Only the ray caster is destroyed;
  // the canvas and A remain.
  std::shared_ptr<PointerEventData> kept = es->PointerData(0);
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept->pointerPressRaycast.valid());
  auto* canvas = a->transform()->parent()->sceneObject();
  engine::DestroyNow(canvas->GetComponent<engine::GraphicRaycaster>());
  EXPECT_FALSE(kept->pointerPressRaycast.valid());
  EXPECT_EQ(kept->pressEventCamera(), nullptr);
  EXPECT_EQ(kept->enterEventCamera(), nullptr);
  // The release has to go through although its press is still open and the ray caster is gone.
  Step({Up({20, 20})});
}
