#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/physics3d/collider.h"
#include "engine/physics3d/physics3d.h"
#include "engine/render/camera.h"
#include "src/interaction/drag/camera_move_zoom.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::InputEvent;
using engine::Vec2;
using engine::Vec3;
using mossbay::JXCameraMoveZoom;

void ExpectNear(Vec3 got, Vec3 want, float eps = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, eps);
  EXPECT_NEAR(got.y, want.y, eps);
  EXPECT_NEAR(got.z, want.z, eps);
}

// A perspective camera 20 units above the ground looking straight down (screen up is +z) on a
// 200 x 100 screen.
class CameraMoveZoom : public testing_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    engine::RegisterPhysics3DTypes();
    engine::Input::Install();
    engine::Screen::SetSize(200, 100);
    auto* o = engine::SceneObject::Create("Main Camera");
    o->SetTag(engine::Camera::kMainTag);
    o->transform()->SetPosition({0, 20, 0});
    o->transform()->SetLocalEulerAngles({90, 0, 0});
    camera = o->AddComponent<engine::Camera>();
    mover = o->AddComponent<JXCameraMoveZoom>();
    mover->MoveSmoothness = 0;
    Frames(1);
  }
  void Step(std::vector<InputEvent> events) {
    for (const auto& e : events) engine::Input::Feed(e);
    Frames(1);
  }
  Vec3 Ground(Vec2 screen) {
    Vec3 hit;
    EXPECT_TRUE(mover->GroundHit(camera->ScreenPointToRay(Vec3(screen, 0)), &hit));
    return hit;
  }
  engine::Camera* camera = nullptr;
  JXCameraMoveZoom* mover = nullptr;
};

TEST_F(CameraMoveZoom, DistanceClamp) {
  const Vec3 down(0, -1, 0);
  const Vec3 slant = glm::normalize(Vec3(0, -1, 1));
  const struct {
    Vec3 p, f, expected;
  } cases[] = {
      {{0, 60, 0}, down, {0, 50, 0}},
      {{0, 5, 0}, down, {0, 10, 0}},
      {{0, 30, 0}, down, {0, 30, 0}},
      {{0, -5, 0}, down, {0, 10, 0}},  // below the ground: 10 above it along the view line
      {{0, 60, 0}, slant, Vec3(0, 60, 0) + slant * (60 * std::sqrt(2.f) - 50)},
      {{0, 5, 0}, {0, 0, 1}, {0, 5, 0}},  // a view along the ground is left alone
  };
  for (const auto& c : cases) ExpectNear(mover->ClampDistance(c.p, c.f), c.expected);
}

// A pinch from 0.3 to 0.6 screen widths moves the camera 0.3 forward and keeps the ground under
// the pinch centre where it was; lifting one finger then pans on without a jump.
TEST_F(CameraMoveZoom, PinchZoomKeepsTheGroundUnderTheCentre) {
  float zoomed = -1;
  mover->OnZoom.Subscribe([&](JXCameraMoveZoom*, float d) { zoomed = d; });
  Step({InputEvent::TouchDown(0, {100, 50}), InputEvent::TouchDown(1, {160, 50})});
  const Vec3 under = Ground({130, 50});
  Step({InputEvent::TouchMove(0, {70, 50}), InputEvent::TouchMove(1, {190, 50})});
  EXPECT_NEAR(mover->destination().y, 19.7f, 1e-3f);
  EXPECT_NEAR(zoomed, 19.7f, 1e-3f);
  ExpectNear(Ground({130, 50}), under);

  const Vec3 before = mover->destination();
  Step({InputEvent::TouchUp(0, {70, 50}), InputEvent::TouchMove(1, {190, 50})});
  Step({InputEvent::TouchMove(1, {191, 50})});
  EXPECT_LT(glm::length(mover->destination() - before), 0.5f);
  Step({InputEvent::TouchUp(1, {191, 50})});
}

// A pinch centre whose ground hit missed does not throw the zoom off by the other hit.
TEST_F(CameraMoveZoom, MissedGroundHitDoesNotJump) {
  camera->transform()->SetLocalEulerAngles({10, 0, 0});
  mover->MaxCameraDis = 1000;
  mover->SavePosition();
  const Vec3 start = mover->destination(), f = camera->transform()->forward();
  mover->OnDoubleTouchBegin({100, 95}, 0.3f);  // above the horizon
  mover->OnSingleTouchBegin({100, 10});
  mover->OnDoubleMoving(0.6f);
  ExpectNear(mover->destination(), start + f * 0.3f);
}

// With the default ratio the ground follows the finger; the view centre stays inside the polygon.
TEST_F(CameraMoveZoom, PanAndRegionLimit) {
  const Vec3 one = camera->WorldToScreenPoint({1, 0, 0});
  Step({InputEvent::TouchDown(0, {100, 50})});
  Step({InputEvent::TouchMove(0, Vec2(one))});
  ExpectNear(mover->destination(), {-1, 20, 0});
  Step({InputEvent::TouchUp(0, Vec2(one))});

  mover->GroundRegionPolys = {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}};
  const Vec3 far = camera->WorldToScreenPoint({-5, 0, 1});
  Step({InputEvent::TouchDown(0, Vec2(far))});
  Step({InputEvent::TouchMove(0, {100, 50})});
  ExpectNear(mover->destination(), {-2, 20, 1});  // from (-5, 1) onto the nearest edge
  Step({InputEvent::TouchUp(0, {100, 50})});
}

// Touches starting on an obstacle move nothing until every finger is up; paused means still.
TEST_F(CameraMoveZoom, ObstacleAndPause) {
  auto* block = engine::SceneObject::Create("Block");
  block->SetLayer(5);
  block->transform()->SetPosition({0, 0, 0});
  block->AddComponent<engine::BoxCollider>()->size = Vec3(4, 1, 4);
  mover->ObstacleLayer = 1 << 5;
  Step({InputEvent::TouchDown(0, {100, 50})});
  Step({InputEvent::TouchMove(0, {150, 50})});
  Step({InputEvent::TouchDown(1, {20, 50})});
  Step({InputEvent::TouchMove(0, {180, 50}), InputEvent::TouchMove(1, {10, 50})});
  ExpectNear(mover->destination(), {0, 20, 0});
  Step({InputEvent::TouchUp(0, {180, 50}), InputEvent::TouchUp(1, {10, 50})});
  Step({InputEvent::TouchDown(0, {190, 90})});
  Step({InputEvent::TouchMove(0, {150, 90})});
  EXPECT_NE(mover->destination().x, 0);
  Step({InputEvent::TouchUp(0, {150, 90})});

  mover->Pause();
  const Vec3 held = mover->destination();
  Step({InputEvent::TouchDown(0, {190, 90})});
  Step({InputEvent::TouchMove(0, {100, 90})});
  ExpectNear(mover->destination(), held);
  mover->Play(false);
  Step({InputEvent::TouchMove(0, {80, 90})});
  ExpectNear(mover->destination(), held);  // the finger already down is ignored
  Step({InputEvent::TouchUp(0, {80, 90})});
}

// The camera covers frame time x smoothness of the remaining way each frame.
TEST_F(CameraMoveZoom, GlideAndTargets) {
  mover->MoveSmoothness = 1;
  mover->MoveToTarget({6, 0, 0});
  ExpectNear(mover->destination(), {6, 20, 0});
  Frames(1, 1.f / 60);
  EXPECT_NEAR(camera->transform()->position().x, 6.f / 60, 1e-3f);
  mover->SetCameraDisToGround(100);
  EXPECT_NEAR(mover->destination().y, 50, 1e-3f);
}

// The gesture source names each touch step; a touch that starts on UI is ignored until lifted.
TEST_F(CameraMoveZoom, GestureEvents) {
  auto* g = engine::SceneObject::Create("Gestures")->AddComponent<mossbay::JXGestureProcessor>();
  std::vector<std::string> seen;
  g->onSingleTouchBegin.Subscribe([&](Vec2) { seen.push_back("begin"); });
  g->onSingleMoving.Subscribe([&](Vec2) { seen.push_back("move"); });
  g->onSingleTouchEnd.Subscribe([&](Vec2) { seen.push_back("end"); });
  g->onDoubleTouchBegin.Subscribe([&](Vec2 c, float d) {
    seen.push_back("pinch " + std::to_string(int(c.x)) + " " + std::to_string(std::lround(d * 10)));
  });
  g->onDoubleMoving.Subscribe(
      [&](float d) { seen.push_back("pinching " + std::to_string(std::lround(d * 10))); });
  g->onDoubleTouchEnd.Subscribe(
      [&](Vec2 p, float) { seen.push_back("unpinch " + std::to_string(int(p.x))); });
  Step({InputEvent::TouchDown(0, {50, 50})});
  Step({InputEvent::TouchMove(0, {60, 50})});
  Step({InputEvent::TouchDown(1, {160, 50})});
  Step({InputEvent::TouchMove(1, {180, 50})});
  Step({InputEvent::TouchUp(0, {60, 50})});
  Step({InputEvent::TouchUp(1, {180, 50})});
  EXPECT_EQ(seen, (std::vector<std::string>{"begin", "move", "pinch 110 5", "pinching 6",
                                            "unpinch 180", "end"}));
}

// No camera on the object, or no main camera for the gesture source: log lines, no crash.
TEST_F(CameraMoveZoom, NoCamera) {
  auto* bare = engine::SceneObject::Create("Bare")->AddComponent<JXCameraMoveZoom>();
  auto* gestures =
      engine::SceneObject::Create("Gestures")->AddComponent<mossbay::JXGestureProcessor>();
  int moves = 0;
  gestures->onDoubleMoving.Subscribe([&](float) { ++moves; });
  camera->sceneObject()->SetTag("Untagged");
  Step({InputEvent::TouchDown(0, {100, 50}), InputEvent::TouchDown(1, {150, 50})});
  Step({InputEvent::TouchMove(0, {90, 50}), InputEvent::TouchMove(1, {160, 50})});
  bare->MoveToTarget({1, 0, 1});
  EXPECT_EQ(moves, 0);
  EXPECT_TRUE(Logged("no camera on its object"));
  EXPECT_TRUE(Logged("no main camera"));
}

}  // namespace
