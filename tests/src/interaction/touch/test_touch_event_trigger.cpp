/*
 * Drives the touch trigger and the two-finger gesture with hand-made pointer events instead of
 * real input. A press opens a record, which needs a camera to convert positions, drags update it,
 * and release and click close it. The distance from the press decides between a click and a
 * drag-out. The gesture component builds on the trigger on the same object: it collects two
 * fingers and applies their change of span in its late update. Events are passed by reference and
 * changed in place between calls, so the order of the calls is the order of the touch.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/input/input_event.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/pointer_event.h"
#include "src/interaction/touch/multi_finger_gesture.h"
#include "src/interaction/touch/touch_event_trigger.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using mossbay::MultiFingerGesture;
using mossbay::TouchEventData;
using mossbay::TouchEventTrigger;

class Touch : public testing_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Screen::SetSize(1920, 1080);
  }
  void MainCamera() {
    auto* o = engine::SceneObject::Create("Main");
    o->SetTag(engine::Camera::kMainTag);
    auto* cam = o->AddComponent<engine::Camera>();
    cam->orthographic = true;
    o->transform()->SetPosition({0, 0, -10});
  }
  std::shared_ptr<engine::PointerEventData> Pointer(int id, Vec2 at) {
    auto e = std::make_shared<engine::PointerEventData>();
    e->pointerId = id;
    e->position = at;
    // The fixture keeps a second owner, so an event passed as *Pointer(...) outlives the statement
    // that made it.
    pointers.push_back(e);
    return e;
  }
  std::vector<std::shared_ptr<engine::PointerEventData>> pointers;
};

TEST_F(Touch, ClickRadiusAndDragOutDirection) {
  // The radius grows with the screen height, 10 pixels for each 1080, so 2160 gives 20.
  EXPECT_FLOAT_EQ(TouchEventTrigger::ClickRadius(1080, 1), 10);
  EXPECT_FLOAT_EQ(TouchEventTrigger::ClickRadius(2160, 1), 20);
  struct Case {
    Vec2 d;
    // Degrees counter-clockwise from the positive x axis, with straight left giving 180 and
    // straight down -90.
    float degrees;
  } cases[] = {{{1, 0}, 0}, {{0, 1}, 90}, {{0, -1}, -90}, {{-1, 0}, 180}, {{1, 1}, 45}};
  for (const auto& c : cases)
    EXPECT_NEAR(TouchEventTrigger::DragOutDirection(c.d), c.degrees, 1e-4f);
}

// A press, a move of `distance` pixels to the right, a release and a click on a 2160-high screen.
TEST_F(Touch, ClickOnlyInsideTheRadiusAndDragOutIsDecidedAfterTheMove) {
  MainCamera();
  // Replaces the fixture's 1080-high screen, which doubles the click radius to 20 pixels. The
  // limit is exclusive: 19.9 still clicks, 20 no longer does.
  engine::Screen::SetSize(3840, 2160);
  struct Case {
    float distance;
    bool click;
  } cases[] = {{0, true}, {19.9f, true}, {20, false}};
  for (const auto& c : cases) {
    auto* t = engine::SceneObject::Create("Button")->AddComponent<TouchEventTrigger>();
    std::vector<std::string> seen;
    // Starts as true so that the check after the drag also proves the move callback ran and wrote
    // false.
    bool dragOutInMove = true;
    t->onTouchBegan = [&](engine::SceneObject*, TouchEventData) { seen.push_back("began"); };
    t->onTouchMoved = [&](engine::SceneObject*, TouchEventData) {
      seen.push_back("moved");
      dragOutInMove = t->IsDragOut(-45, 45);
    };
    t->onTouchEnded = [&](engine::SceneObject*, TouchEventData d) {
      seen.push_back("ended");
      // The pointer has not moved since the drag, so a delta equal to the whole distance shows
      // that it is measured from the press and not from the previous event.
      EXPECT_NEAR(d.deltaOnScreen.x, c.distance, 1e-3f);
    };
    t->onClick = [&](engine::SceneObject*, TouchEventData) { seen.push_back("click"); };
    auto e = Pointer(0, {100, 100});
    t->OnPointerDown(*e);
    e->position.x += c.distance;
    t->OnDrag(*e);
    EXPECT_FALSE(dragOutInMove);
    // The same question asked inside the move callback was still answered with false, because the
    // drag-out is settled after the callback returns. A handler that needs it has to ask later.
    EXPECT_EQ(t->IsDragOut(-45, 45), !c.click) << c.distance;
    t->OnPointerUp(*e);
    // The click is delivered for every distance, as an event system may do, so holding it back at
    // 20 pixels is the trigger's job.
    t->OnPointerClick(*e);
    std::vector<std::string> want = {"began", "moved", "ended"};
    if (c.click) want.push_back("click");
    EXPECT_EQ(seen, want) << c.distance;
    EXPECT_EQ(t->currentPointerId(), TouchEventTrigger::kNoPointer);
    // Even the full circle of directions gives false, since the release has cleared the decision.
    EXPECT_FALSE(t->IsDragOut(-180, 180));
  }
}

TEST_F(Touch, BreakGateAndMissingCamera) {
  // Without a press camera or a main camera the press is dropped, not converted.
  auto* t = engine::SceneObject::Create("Thing")->AddComponent<TouchEventTrigger>();
  int began = 0, moved = 0;
  t->onTouchBegan = [&](engine::SceneObject*, TouchEventData) { ++began; };
  t->onTouchMoved = [&](engine::SceneObject*, TouchEventData) { ++moved; };
  t->OnPointerDown(*Pointer(0, {5, 5}));
  EXPECT_EQ(began, 0);
  EXPECT_TRUE(t->records().empty());

  MainCamera();
  t->onTouchBegan = [&](engine::SceneObject*, TouchEventData d) {
    ++began;
    // Called from inside the began callback, so the block must already hold for the first move of
    // this same touch.
    d.trigger->BreakMoveAndEnd();
  };
  auto first = Pointer(0, {5, 5});
  t->OnPointerDown(*first);
  // 50 pixels to the right, beyond the 10 pixel radius of a 1080-high screen and in direction 0,
  // which lies between -45 and 45.
  first->position.x += 50;
  t->OnDrag(*first);
  EXPECT_EQ(moved, 0);                 // broken
  EXPECT_TRUE(t->IsDragOut(-45, 45));  // still decided
  // A second finger is ignored while the first has a record.
  engine::Input::Feed(engine::InputEvent::TouchDown(0, {5, 5}));
  // Both touches are also fed to the input system, so it agrees that finger 0 is still held when
  // finger 1 presses.
  engine::Input::Feed(engine::InputEvent::TouchDown(1, {9, 9}));
  engine::Input::Sample();
  t->OnPointerDown(*Pointer(1, {9, 9}));
  EXPECT_EQ(began, 1);
  EXPECT_EQ(t->records().size(), 1u);
}

TEST_F(Touch, TwoFingerArithmetic) {
  struct Case {
    Vec3 pa, pb, ca, cb;
    float angle, ratio;
  } cases[] = {
      {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {2, 0, 0}, 0, 2},    // apart to twice the span
      {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}, 90, 1},  // span -x turns to -y: +90 about z
      {{1, 1, 0}, {1, 1, 0}, {0, 0, 0}, {3, 0, 0}, 0, 1},    // coinciding previous points
  };
  for (const auto& c : cases) {
    // The ratio is the current span over the previous one, 2 / 1 = 2 in the first case. Coinciding
    // previous points would make that a division by zero and leave no direction to turn from, so
    // the result is the neutral angle 0 and ratio 1.
    const auto m = MultiFingerGesture::Measure(c.pa, c.pb, c.ca, c.cb);
    EXPECT_NEAR(m.angle, c.angle, 1e-3f);
    EXPECT_NEAR(m.ratio, c.ratio, 1e-5f);
  }
}

// Two fingers spreading apart scale the object, clamped at the maximum; one moving finger of
// two changes nothing.
TEST_F(Touch, GestureScalesWithinItsBounds) {
  MainCamera();
  auto* o = engine::SceneObject::Create("Toy");
  auto* g = o->AddComponent<MultiFingerGesture>();
  // Never added here: adding the gesture must bring the trigger along.
  auto* t = o->GetComponent<TouchEventTrigger>();
  ASSERT_NE(t, nullptr);
  o->transform()->SetLocalScale(Vec3(4));
  engine::Input::Feed(engine::InputEvent::TouchDown(0, {100, 100}));
  engine::Input::Feed(engine::InputEvent::TouchDown(1, {200, 100}));
  engine::Input::Sample();
  auto a = Pointer(0, {100, 100}), b = Pointer(1, {200, 100});
  t->OnPointerDown(*a);
  t->OnPointerDown(*b);
  ASSERT_EQ(g->fingers().size(), 2u);
  b->position.x = 300;
  t->OnDrag(*b);
  // Called by hand because no frame is run. Only finger 1 has moved, so the scale stays, yet the
  // span of 200 becomes the base for the next step.
  g->OnLateUpdate();
  EXPECT_EQ(o->transform()->localScale(), Vec3(4));
  a->position.x = 0;
  b->position.x = 400;
  t->OnDrag(*a);
  t->OnDrag(*b);
  g->OnLateUpdate();  // span 200 -> 400: twice, clamped at 10
  // 4 * 400 / 200 = 8, still below the maximum.
  EXPECT_NEAR(o->transform()->localScale().x, 8, 1e-3f);
  a->position.x = -400;
  b->position.x = 800;
  t->OnDrag(*a);
  t->OnDrag(*b);
  // The span goes from 400 to 1200, which would give 8 * 3 = 24, so the upper bound of 10 takes
  // effect.
  g->OnLateUpdate();
  EXPECT_EQ(o->transform()->localScale(), Vec3(10));
}

}  // namespace
