/*
 * Exercises an adapter that slides an object in from beyond a screen edge and back out again. The
 * fixture gives it a small orthographic world, and each test picks an edge through Anchor, starts
 * a slide and steps frames by hand to look at positions midway and at the end. The off-screen
 * point depends on the main camera and on a size taken from the object's image, so both must exist
 * before a slide can start. Slides run as tweens, which is why interrupting and destroying are
 * tested as well.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/sprite.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tweens.h"
#include "src/interaction/move_in_out_screen_adapter.h"
#include "src/scripting/utils/game_utils_types.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using mossbay::AnchorType;
using mossbay::MoveInOutScreenAdapter;
using mossbay::SizeType;

// A 200 x 100 screen, 20 x 10 world units around the origin.
class MoveInOutTest : public testing_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Screen::SetSize(200, 100);
    SceneObject* o = SceneObject::Create("MainCamera");
    o->SetTag(engine::Camera::kMainTag);
    o->transform()->SetPosition({0, 0, -10});
    auto* camera = o->AddComponent<engine::Camera>();
    camera->orthographic = true;
    // Half the visible height: 5 gives 10 units, and the 200:100 screen makes the width 20, so the
    // edges lie at x = -10 and 10 and y = -5 and 5.
    camera->orthographicSize = 5;
  }
  // An object showing a 200 x 100 pixel image at `home`, its adapter made with `type`.
  MoveInOutScreenAdapter* Adapter(SizeType type, Vec3 home = Vec3{0}, bool image = true) {
    SceneObject* o = SceneObject::Create("mover");
    // Kept inactive until position, image and fields are all set, so the adapter finds them
    // complete when activation starts it.
    o->SetActive(false);
    o->transform()->SetLocalPosition(home);
    if (image) {
      auto sprite = std::make_shared<engine::Sprite>();
      sprite->rect = {0, 0, 200, 100};
      o->AddComponent<engine::SpriteRenderer>()->SetSprite(sprite);
    }
    auto* a = o->AddComponent<MoveInOutScreenAdapter>();
    a->Type = type;
    // A marker value: tests can tell a size worked out from the image from one left as it was.
    a->Size = {7, 7};
    o->SetActive(true);
    return a;
  }
};

TEST_F(MoveInOutTest, SizeFollowsTheImageAndType) {
  struct Case {
    SizeType type;
    Vec2 want;
  };
  // Size holds half the image's pixels, so 200 x 100 gives 100 x 50. Width and Height fill in
  // their own axis and put 1 in the other, while Define keeps the size set by hand.
  for (const Case& c : {Case{SizeType::Both, {100, 50}}, Case{SizeType::Width, {100, 1}},
                        Case{SizeType::Height, {1, 50}}, Case{SizeType::Define, {7, 7}}}) {
    EXPECT_EQ(Adapter(c.type)->Size, c.want) << static_cast<int>(c.type);
  }
  EXPECT_EQ(Adapter(SizeType::Both, Vec3{0}, false)->Size, (Vec2{0, 0}));  // logged
}

// From the top with fix the object keeps its home x and drops straight into place.
TEST_F(MoveInOutTest, TopWithFixDropsStraightIn) {
  auto* a = Adapter(SizeType::Both, {3, 1, 0});
  a->Anchor = AnchorType::Top;
  const Vec3 out = *a->GetOutScreenPoint(true);
  EXPECT_FLOAT_EQ(out.x, 3);
  // The top edge is at y = 5, so anything above it has left the view.
  EXPECT_GT(out.y, 5);
  int finished = 0;
  ASSERT_TRUE(a->SetOutScreenAndMoveIn(
      [&](MoveInOutScreenAdapter* who) {
        EXPECT_EQ(who, a);
        ++finished;
      },
      true));
  // No frame has run yet: the object is put at the off-screen point inside the call itself, not by
  // the first tween step.
  EXPECT_EQ(a->transform()->localPosition(), out);
  Frames(3, 0.1f);
  EXPECT_FLOAT_EQ(a->transform()->localPosition().x, 3);
  // Seven frames of 0.1 s in total, enough for the slide to end. The callback must have come
  // exactly once by then.
  Frames(4, 0.1f);
  EXPECT_EQ(a->transform()->localPosition(), (Vec3{3, 1, 0}));
  EXPECT_EQ(finished, 1);
}

// Moving out during a move-in kills it and leaves from where the object is.
TEST_F(MoveInOutTest, MoveOutInterruptsMoveIn) {
  auto* a = Adapter(SizeType::Both);
  a->Anchor = AnchorType::Left;
  int inDone = 0;
  a->SetOutScreenAndMoveIn([&](MoveInOutScreenAdapter*) { ++inDone; }, true);
  Frames(3, 0.1f);
  const Vec3 mid = a->transform()->localPosition();
  // Guards the rest of the test: the object must still be left of its home at x = 0, or there
  // would be no move-in to interrupt.
  ASSERT_LT(mid.x, 0);
  ASSERT_TRUE(a->MoveOut(nullptr, true));
  Frames(1, 0.01f);
  const float x = a->transform()->localPosition().x;
  EXPECT_LT(x, mid.x);  // heading out, not on towards home
  // One 0.01 s step may cover less than a unit, which rules out a jump to the off-screen point
  // before the slide begins.
  EXPECT_GT(x, mid.x - 1);
  Frames(8, 0.1f);
  EXPECT_EQ(a->transform()->localPosition(), *a->GetOutScreenPoint(true));
  // A killed move-in must not report itself finished, even after the move-out has run to its end.
  EXPECT_EQ(inDone, 0);
}

// Without an off-screen point nothing is moved to the far error point.
TEST_F(MoveInOutTest, CentreOrNoCameraMovesNothing) {
  auto* a = Adapter(SizeType::Both, {1, 2, 0});
  a->Anchor = AnchorType::Center;
  EXPECT_FALSE(a->GetOutScreenPoint(false));
  EXPECT_FALSE(a->SetOutScreenAndMoveIn(nullptr, false));
  EXPECT_FALSE(a->MoveOut(nullptr, false));
  a->Anchor = AnchorType::Right;
  // Destroyed at once rather than with the next frame, because the call below must already find no
  // main camera.
  engine::DestroyNow(engine::Camera::Main()->sceneObject());
  EXPECT_FALSE(a->SetOutScreen(true));
  // Frames are run so that a tween wrongly started by one of the refused calls would show up as
  // movement.
  Frames(2, 0.1f);
  EXPECT_EQ(a->transform()->localPosition(), (Vec3{1, 2, 0}));
}

TEST_F(MoveInOutTest, DestroyedDuringASlide) {
  auto* a = Adapter(SizeType::Both);
  int finished = 0;
  a->SetOutScreenAndMoveIn([&](MoveInOutScreenAdapter*) { ++finished; }, false);
  Frames(1, 0.1f);
  engine::Destroy(a->sceneObject());
  // A full second, longer than the slides above take, so a surviving tween would have reached its
  // end and called back.
  Frames(10, 0.1f);
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(engine::Tweens::ActiveCount(), 0);
}

}  // namespace
