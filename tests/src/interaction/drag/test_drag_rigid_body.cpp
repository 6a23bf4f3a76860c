#include <gtest/gtest.h>

#include "engine/core/message.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/physics3d/collider.h"
#include "engine/physics3d/physics3d.h"
#include "engine/physics3d/rigidbody.h"
#include "engine/render/camera.h"
#include "src/interaction/drag/drag_rigid_body.h"
#include "src/interaction/drag/sprite_drag.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::InputEvent;
using engine::Vec2;
using engine::Vec3;
using mossbay::JXDragRigidBody;

// A main camera at z = -10 looking along +z at a 1 kg box at the origin, on a 200 x 100 screen.
class DragRigidBody : public testing_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    engine::RegisterPhysics3DTypes();
    mossbay::RegisterDragTypes();
    engine::Input::Install();
    engine::Screen::SetSize(200, 100);
    auto* c = engine::SceneObject::Create("Main Camera");
    c->SetTag(engine::Camera::kMainTag);
    c->transform()->SetPosition({0, 0, -10});
    camera = c->AddComponent<engine::Camera>();
    box = engine::SceneObject::Create("Box");
    body = box->AddComponent<engine::Rigidbody>();
    body->drag = 0.5f;
    body->angularDrag = 0.25f;
    collider = box->AddComponent<engine::BoxCollider>();
    drag = box->AddComponent<JXDragRigidBody>();
    Frames(1, 0.02f);
  }
  Vec2 Screen(Vec3 world) { return Vec2(camera->WorldToScreenPoint(world)); }
  void Pointer(Vec2 p) {
    engine::Input::Feed(InputEvent::MouseMove(p));
    engine::Input::Sample();
  }
  void Press(bool pressed) { engine::Send(box, "OnPress", pressed); }

  engine::Camera* camera = nullptr;
  engine::SceneObject* box = nullptr;
  engine::Rigidbody* body = nullptr;
  engine::BoxCollider* collider = nullptr;
  JXDragRigidBody* drag = nullptr;
};

// A body of mass 2 with spring 1 and an offset of about half a unit gets an impulse of about 1
// per step: its velocity changes by half a unit per second per step.
TEST_F(DragRigidBody, SpringImpulseTowardTheFinger) {
  body->mass = 2;
  drag->Drag = 0;
  Pointer(Screen({0, 0, 0}));
  Press(true);
  EXPECT_TRUE(drag->isDragging());
  EXPECT_FALSE(body->useGravity);
  body->SetVelocity(Vec3(0));  // what the set-up frame's gravity gave it
  Pointer(Screen({0.5f, 0, 0}));
  engine::Send(box, "OnDrag");
  Frames(1, 0.02f);
  EXPECT_NEAR(body->velocity().x, 0.5f, 0.01f);
  EXPECT_NEAR(body->velocity().y, 0, 0.01f);
}

// With MoveScale (1, 0, 1) the goal follows the finger only horizontally.
TEST_F(DragRigidBody, MoveScaleMasksAxes) {
  drag->MoveScale = {1, 0, 1};
  Pointer(Screen({0, 0, 0}));
  Press(true);
  Pointer(Screen({1, 1, 0}));
  engine::Send(box, "OnDrag");
  Frames(1, 0.02f);
  EXPECT_NEAR(drag->targetPointWorld().y, 0, 1e-4f);
  EXPECT_GT(drag->targetPointWorld().x, 0.9f);
}

// The body's own values come back at the release, and only then: a release without a press or
// a second press leaves them alone, another finger's release is ignored.
TEST_F(DragRigidBody, SavedValuesSurviveStrayMessages) {
  drag->IsOpenAntiShake = true;
  Press(false);  // without a press
  EXPECT_FLOAT_EQ(body->drag, 0.5f);
  Pointer(Screen({0, 0, 0}));
  Press(true);
  Press(true);  // a second press
  EXPECT_FLOAT_EQ(body->drag, 10);
  EXPECT_EQ(collider->sharedMaterial, JXDragRigidBody::AntiShakeMaterial());

  engine::Input::Feed(InputEvent::TouchDown(4, Screen({0, 0, 0})));
  engine::Input::Sample();
  Press(false);  // touch 0 is another finger now
  EXPECT_TRUE(drag->isDragging());
  engine::Input::Feed(InputEvent::TouchUp(4, Screen({0, 0, 0})));
  engine::Input::Sample();
  engine::Input::Sample();

  Press(false);
  EXPECT_FALSE(drag->isDragging());
  EXPECT_FLOAT_EQ(body->drag, 0.5f);
  EXPECT_FLOAT_EQ(body->angularDrag, 0.25f);
  EXPECT_TRUE(body->useGravity);
  EXPECT_EQ(collider->sharedMaterial, nullptr);  // its own: none
}

// Through an orthographic camera the goal follows the finger across the view and keeps the
// grab's depth.
TEST_F(DragRigidBody, OrthographicCameraFollowsTheFinger) {
  camera->orthographic = true;
  body->useGravity = false;
  Pointer(Screen({0, 0, 0}));
  Press(true);
  EXPECT_NEAR(glm::length(drag->targetPointWorld()), 0, 1e-3f);
  Pointer(Screen({1.5f, -1, 0}));
  engine::Send(box, "OnDrag");
  Frames(1, 0.02f);
  EXPECT_NEAR(drag->targetPointWorld().x, 1.5f, 1e-3f);
  EXPECT_NEAR(drag->targetPointWorld().y, -1, 1e-3f);
  EXPECT_NEAR(drag->targetPointWorld().z, 0, 1e-3f);
  EXPECT_GT(body->velocity().x, 0);
}

// No main camera: a log line and no hold. A body destroyed mid-drag stops the pull quietly.
TEST_F(DragRigidBody, NoCameraAndDestroyedBody) {
  camera->sceneObject()->SetTag("Untagged");
  Press(true);
  EXPECT_FALSE(drag->isDragging());
  EXPECT_FLOAT_EQ(body->drag, 0.5f);
  EXPECT_TRUE(Logged("no main camera"));

  camera->sceneObject()->SetTag(engine::Camera::kMainTag);
  Pointer(Screen({0, 0, 0}));
  Press(true);
  engine::Destroy(body);
  Frames(3, 0.02f);
  Press(false);
  EXPECT_FALSE(drag->isDragging());
}

}  // namespace
