#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/message.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/input/input_event.h"
#include "engine/physics2d/collider2d.h"
#include "engine/physics2d/physics2d.h"
#include "engine/physics3d/collider.h"
#include "engine/physics3d/physics3d.h"
#include "engine/render/sprite_renderer.h"
#include "src/effects/effect_queries.h"
#include "src/effects/scratch_controller.h"
#include "tests/src/effects/effects_fixture.h"

namespace {

using engine::Vec2;
using mossbay::JXScratch;

// Records the screen points asked about and hits none.
class RecordingQueries : public mossbay::RendererBoundsQueries {
 public:
  explicit RecordingQueries(std::vector<Vec2>* asked) : asked_(asked) {}
  bool ScreenPointHits(const engine::Camera&, Vec2 screen, const engine::SceneObject&) override {
    asked_->push_back(screen);
    return false;
  }

 private:
  std::vector<Vec2>* asked_;
};

class ScratchTest : public effects_test::EffectsTest {
 public:
  void TearDown() override {
    mossbay::EffectQueries::Install(nullptr);
    EffectsTest::TearDown();
  }
  JXScratch* Controller() {
    engine::Camera* cam = OrthoCamera();
    cam->sceneObject()->SetTag(engine::Camera::kMainTag);
    auto* s = cam->sceneObject()->AddComponent<JXScratch>();
    s->OnScratchDragBegin.Subscribe([this](JXScratch*) { events.push_back("begin"); });
    s->OnScratchDragMoving.Subscribe([this](JXScratch*, Vec2 f) {
      events.push_back("moving");
      forces.push_back(f);
    });
    s->OnScratchDragEnd.Subscribe([this](JXScratch*) { events.push_back("end"); });
    s->OnTriggerHit.Subscribe([this](Vec2, Vec2 at, engine::SceneObject* o) {
      events.push_back("hit");
      hitAt.push_back(at);
      hitObject = o;
    });
    return s;
  }
  void MouseAt(Vec2 p) {
    engine::Input::Install();
    engine::Input::Feed(engine::InputEvent::MouseMove(p));
    Frames(1);
  }
  std::vector<std::string> events;
  std::vector<Vec2> forces, hitAt;
  engine::SceneObject* hitObject = nullptr;
};

// Without a target a drag raises begin, moving (with the step over the screen size) and end,
// and no hit; drag messages while disabled raise nothing.
TEST_F(ScratchTest, DragEventsWithoutATarget) {
  JXScratch* s = Controller();
  engine::SceneObject* o = s->sceneObject();
  engine::Send(o, "OnDragStart");
  s->OnDrag({16, 8});
  engine::Send(o, "OnDragEnd");
  EXPECT_EQ(events, (std::vector<std::string>{"begin", "moving", "end"}));
  EXPECT_EQ(forces.front(), Vec2(0.5f, 0.25f));  // of the 32 x 32 screen
  events.clear();
  s->SetIsEnable(false);
  engine::Send(o, "OnDragStart");
  s->OnDrag({1, 1});
  EXPECT_TRUE(events.empty());
}

// A drag step is sampled every 8 pixels from its start: 20 pixels at 0, 8 and 16, 5 pixels at
// its start only.
TEST_F(ScratchTest, DragStepsAreSampledEveryEightPixels) {
  std::vector<Vec2> asked;
  mossbay::EffectQueries::Install(std::make_unique<RecordingQueries>(&asked));
  JXScratch* s = Controller();
  s->HitTarget = engine::SceneObject::Create("Target");
  MouseAt({25, 5});
  s->OnDragStart();
  s->OnDrag({20, 0});
  EXPECT_EQ(asked, (std::vector<Vec2>{{5, 5}, {13, 5}, {21, 5}}));
  asked.clear();
  s->OnDrag({5, 0});
  EXPECT_EQ(asked, (std::vector<Vec2>{{20, 5}}));
}

// The first sample that lies on the target raises the hit with that point and the target.
TEST_F(ScratchTest, HitListNamesTheFirstSampleOnTheTarget) {
  JXScratch* s = Controller();
  auto* target = engine::SceneObject::Create("Target");
  target->transform()->SetPosition({0.5f, 0, 0});  // screen x 20 to 28 for a 1 x 1 sprite
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->texture = render_test::SolidTexture(1, 1, {255, 255, 255, 255});
  sprite->rect = {0, 0, 1, 1};
  sprite->pixelsPerUnit = 2;
  target->AddComponent<engine::SpriteRenderer>()->SetSprite(sprite);
  s->HitTarget = target;
  MouseAt({30, 16});
  s->OnDragStart();
  s->OnDrag({28, 0});  // samples 2, 10, 18, 26, ...
  EXPECT_EQ(events, (std::vector<std::string>{"begin", "moving", "hit"}));
  EXPECT_EQ(hitAt, (std::vector<Vec2>{{26, 16}}));
  EXPECT_EQ(hitObject, target);
}

// Swipes hit-test through physics: an object with nothing but a 3D or a 2D collider is hit.
TEST_F(ScratchTest, ColliderOnlyTargetsAreHit) {
  engine::RegisterPhysics2DTypes();
  engine::RegisterPhysics3DTypes();
  JXScratch* s = Controller();
  auto* cube = engine::SceneObject::Create("Cube");
  cube->transform()->SetPosition({0.5f, 0, 0});  // screen x 20 to 28
  cube->AddComponent<engine::BoxCollider>()->size = engine::Vec3(0.5f);
  auto* flat = engine::SceneObject::Create("Flat");
  flat->transform()->SetPosition({-0.5f, 0, 0});  // screen x 4 to 12
  flat->AddComponent<engine::BoxCollider2D>()->size = engine::Vec2(0.5f);
  for (engine::SceneObject* target : {cube, flat}) {
    SCOPED_TRACE(target->name());
    events.clear();
    hitAt.clear();
    s->HitTarget = target;
    MouseAt({30, 16});
    s->OnDragStart();
    s->OnDrag({28, 0});  // samples 2, 10, 18, 26, ...
    ASSERT_EQ(events, (std::vector<std::string>{"begin", "moving", "hit"}));
    EXPECT_EQ(hitAt.front().x, target == cube ? 26 : 10);
    EXPECT_EQ(hitObject, target);
    s->OnDragEnd();
  }
}

// Disabling clears every trail and turns the hit plane off; two scripted slashes in one frame
// are two trails; trails draw over the camera's picture.
TEST_F(ScratchTest, DisableClearsAndScriptTrailsDraw) {
  JXScratch* s = Controller();
  Frames(1);
  EXPECT_TRUE(s->hitPlaneEnabled());
  s->AddScratch({0.1f, 0.5f}, {0.9f, 0.5f}, 0.2f, 0.01f, {0, 1, 0, 1}, {0, 1, 0, 1}, {0, 1, 0, 1},
                0, 10, 0.05f);
  s->AddScratch({0.1f, 0.2f}, {0.9f, 0.2f});
  ASSERT_EQ(s->scriptTrails().size(), 2u);
  auto shot = Frame();
  EXPECT_TRUE(render_test::Near(shot->GetPixel(16, 16), {0, 255, 0, 255}));
  EXPECT_TRUE(render_test::Near(shot->GetPixel(16, 28), {0, 0, 0, 255}));
  s->SetIsEnable(false);
  EXPECT_FALSE(s->hitPlaneEnabled());
  for (const auto& t : s->scriptTrails()) EXPECT_FALSE(t->CanRender());
}

}  // namespace
