#include <gtest/gtest.h>

#include "engine/core/document.h"
#include "engine/core/layers.h"
#include "engine/physics3d/joint3d.h"
#include "tests/engine/physics3d/physics3d_fixture.h"

namespace {

using engine::BoxCollider;
using engine::Physics;
using engine::Ray;
using engine::Rigidbody;
using engine::SceneObject;
using engine::SphereCollider;
using engine::Vec3;
using physics3d_test::Contacts3D;
using physics3d_test::Physics3DTest;

using Seen = std::vector<std::string>;

BoxCollider* Ground(Physics3DTest& t) {
  auto* g = t.Put<BoxCollider>("Ground", {0, -0.5f, 0});
  g->size = {20, 1, 20};
  return g;
}

// A ball dropped on the ground: enter once, stays while resting, exit when the ground is moved
// away; contact points lie on the ground's top with normals toward the ball.
TEST_F(Physics3DTest, CollisionHooksEnterStayAndExitAcrossFixedSteps) {
  auto* ground = Ground(*this);
  auto* ball = Put<SphereCollider>("Ball", {0, 2, 0});
  auto* body = ball->sceneObject()->AddComponent<Rigidbody>();
  auto* ballLog = ball->sceneObject()->AddComponent<Contacts3D>();
  auto* groundLog = ground->sceneObject()->AddComponent<Contacts3D>();
  Steps(150);
  EXPECT_EQ(ballLog->seen, Seen({"collision.enter Ground"}));
  EXPECT_EQ(groundLog->seen, Seen({"collision.enter Ball"}));
  EXPECT_GT(ballLog->stays, 50);
  ASSERT_FALSE(ballLog->lastContacts.empty());
  EXPECT_NEAR(ballLog->lastContacts[0].point.y, 0, 0.05f);
  EXPECT_NEAR(ballLog->lastContacts[0].normal.y, 1, 1e-2f);
  EXPECT_NEAR(body->position().y, 0.5f, 0.05f);
  ground->transform()->SetPosition({0, -50, 0});
  Steps(2);
  EXPECT_EQ(ballLog->seen, Seen({"collision.enter Ground", "collision.exit Ground"}));
  EXPECT_EQ(groundLog->seen.back(), "collision.exit Ball");
}

// A body gliding through a trigger: enter, stays, exit; the trigger hears it too.
TEST_F(Physics3DTest, TriggerHooksFollowABodyThroughTheZone) {
  auto* zone = Put<BoxCollider>("Zone", {0, 0, 0});
  zone->isTrigger = true;
  auto* zoneLog = zone->sceneObject()->AddComponent<Contacts3D>();
  auto* ball = Put<SphereCollider>("Ball", {-3, 0, 0});
  ball->radius = 0.25f;
  auto* body = ball->sceneObject()->AddComponent<Rigidbody>();
  body->useGravity = false;
  auto* ballLog = ball->sceneObject()->AddComponent<Contacts3D>();
  Steps(1);
  body->SetVelocity({5, 0, 0});
  Steps(60);
  EXPECT_EQ(zoneLog->seen, Seen({"trigger.enter Ball", "trigger.exit Ball"}));
  EXPECT_EQ(ballLog->seen, Seen({"trigger.enter Zone", "trigger.exit Zone"}));
  EXPECT_NEAR(zoneLog->stays, 14, 3);
  EXPECT_NEAR(body->position().x, 3.f - 0.1f * 0, 0.2f);
}

// Colliders follow their transforms: a moved, scaled or deactivated parent; a child collider
// of a body moves with the body and counts toward its centre of mass.
TEST_F(Physics3DTest, CollidersFollowParentsAndBodies) {
  auto* parent = SceneObject::Create("Parent");
  auto* child = Put<BoxCollider>("Child", {1, 0, 0});
  child->transform()->SetParent(parent->transform());
  auto down = [](float x, float z) {
    engine::RaycastHit hit;
    return Physics::Raycast(Ray({x, 10, z}, {0, -1, 0}), &hit) ? hit.collider : nullptr;
  };
  EXPECT_EQ(down(1, 0), child);
  parent->transform()->SetPosition({0, 0, 5});
  EXPECT_EQ(down(1, 0), nullptr);
  EXPECT_EQ(down(1, 5), child);
  parent->transform()->SetLocalScale({3, 3, 3});
  EXPECT_EQ(down(4.4f, 5), child);  // centre x 3, half size 1.5
  parent->SetActive(false);
  EXPECT_EQ(down(3, 5), nullptr);
  parent->SetActive(true);
  EXPECT_EQ(down(3, 5), child);
  parent->transform()->SetLocalScale({1, 1, 1});
  auto* body = parent->AddComponent<Rigidbody>();
  body->useGravity = false;
  Steps(1);
  EXPECT_EQ(child->attachedRigidbody(), body);
  EXPECT_NEAR(body->worldCenterOfMass().x, 1, 1e-4f);  // the only collider's centre
  body->SetVelocity({0, 0, 5});
  Steps(10);
  EXPECT_NEAR(child->transform()->position().z, 6, 0.05f);
  EXPECT_EQ(down(1, 6), child);
}

// Forces: at a point off the centre of mass they also turn the body; drag slows it; a set
// centre of mass moves where a central force acts; kinematic bodies ignore forces.
TEST_F(Physics3DTest, ForcesDragAndCentreOfMass) {
  Physics::SetGravity({0, 0, 0});
  auto make = [&](const char* name, float x) {
    auto* c = Put<BoxCollider>(name, {x, 0, 0});
    return c->sceneObject()->AddComponent<Rigidbody>();
  };
  auto* pushed = make("Pushed", 0);
  auto* dragged = make("Dragged", 10);
  dragged->drag = 5;
  auto* free = make("Free", 20);
  auto* kinematic = make("Kinematic", 30);
  kinematic->isKinematic = true;
  Steps(1);
  pushed->AddForceAtPosition({0, 0, 1}, pushed->worldCenterOfMass() + Vec3(0.5f, 0, 0),
                             engine::ForceMode::Impulse);
  dragged->AddForce({1, 0, 0}, engine::ForceMode::VelocityChange);
  free->AddForce({1, 0, 0}, engine::ForceMode::VelocityChange);
  kinematic->AddForce({1, 0, 0}, engine::ForceMode::VelocityChange);
  Steps(25);
  EXPECT_NEAR(pushed->velocity().z, 1, 1e-3f);
  EXPECT_GT(std::abs(pushed->angularVelocity().y), 0.5f);
  EXPECT_NEAR(free->velocity().x, 1, 1e-4f);
  EXPECT_LT(dragged->velocity().x, 0.2f);
  EXPECT_GT(dragged->velocity().x, 0.f);
  EXPECT_EQ(kinematic->position(), Vec3(30, 0, 0));
  free->SetCenterOfMass({0, 0.5f, 0});
  Steps(1);
  EXPECT_NEAR(free->worldCenterOfMass().y, 0.5f, 1e-4f);
}

// A spring joint pulls a displaced body back toward its rest place; a fixed joint carries
// its partner along.
TEST_F(Physics3DTest, JointsHoldTheirBodies) {
  Physics::SetGravity({0, 0, 0});
  auto* anchor = Put<SphereCollider>("Anchor", {0, 0, 0});
  auto* anchorBody = anchor->sceneObject()->AddComponent<Rigidbody>();
  anchorBody->isKinematic = true;
  auto* bob = Put<SphereCollider>("Bob", {2, 0, 0});
  auto* bobBody = bob->sceneObject()->AddComponent<Rigidbody>();
  auto* spring = bob->sceneObject()->AddComponent<engine::SpringJoint>();
  spring->connectedBody = anchorBody;
  spring->spring = 50;
  spring->damper = 5;
  auto* partner = Put<SphereCollider>("Partner", {2, 2, 0});
  partner->sceneObject()->AddComponent<Rigidbody>();
  partner->sceneObject()->AddComponent<engine::FixedJoint>()->connectedBody = bobBody;
  Steps(1);
  ASSERT_TRUE(spring->IsBuilt());
  bobBody->SetVelocity({0, 0, 4});
  Steps(5);
  EXPECT_GT(bobBody->position().z, 0.2f);
  Steps(300);
  EXPECT_NEAR(bobBody->position().z, 0, 0.05f);
  EXPECT_NEAR(glm::length(partner->transform()->position() - bobBody->position()), 2, 0.05f);
}

// Destroying either side from inside a contact hook is safe; the survivor gets its exit.
class Destroyer3D : public engine::Behaviour {
 public:
  void OnCollisionStay(const engine::Collision& c) override {
    if (SceneObject* o = c.other.get()) engine::DestroyNow(o);
  }
};

TEST_F(Physics3DTest, DestroyingAnObjectMidContactIsSafe) {
  auto* ground = Ground(*this);
  auto* groundLog = ground->sceneObject()->AddComponent<Contacts3D>();
  ground->sceneObject()->AddComponent<Destroyer3D>();
  auto* ball = Put<SphereCollider>("Ball", {0, 0.6f, 0});
  ball->sceneObject()->AddComponent<Rigidbody>();
  ball->sceneObject()->AddComponent<Contacts3D>();
  auto* other = Put<SphereCollider>("Other", {3, 0.6f, 0});
  other->sceneObject()->AddComponent<Rigidbody>();
  engine::Destroy(other->sceneObject());  // marked now, gone at the end of the frame
  Steps(20);
  EXPECT_EQ(SceneObject::Find("Ball"), nullptr);
  EXPECT_EQ(groundLog->seen.front(), "collision.enter Ball");
  EXPECT_EQ(groundLog->seen.back(), "collision.exit -");
}

// Ignored layer pairs and ignored collider pairs pass through each other.
TEST_F(Physics3DTest, IgnoredPairsDoNotCollide) {
  engine::Layers::IgnoreCollision(3, 4);
  auto* ground = Ground(*this);
  ground->sceneObject()->SetLayer(3);
  auto* a = Put<SphereCollider>("A", {0, 1, 0}, 4);
  auto* bodyA = a->sceneObject()->AddComponent<Rigidbody>();
  auto* b = Put<SphereCollider>("B", {3, 1, 0});
  auto* bodyB = b->sceneObject()->AddComponent<Rigidbody>();
  Physics::IgnoreCollision(b, ground);
  auto* c = Put<SphereCollider>("C", {6, 1, 0});
  auto* bodyC = c->sceneObject()->AddComponent<Rigidbody>();
  Steps(50);
  EXPECT_LT(bodyA->position().y, -2.f);
  EXPECT_LT(bodyB->position().y, -2.f);
  EXPECT_NEAR(bodyC->position().y, 0.5f, 0.05f);
  c->sceneObject()->SetLayer(4);  // a layer change takes effect on a resting body too
  Steps(50);
  EXPECT_LT(bodyC->position().y, -2.f);
}

// A scene document carries a body, colliders and a joint.
TEST_F(Physics3DTest, DocumentsCarryBodiesAndColliders) {
  const auto doc = nlohmann::json::parse(R"({"objects": [
    {"id": 1, "name": "Crate", "transform": {"type": "Transform", "position": [0, 3, 0]},
     "components": [
       {"id": 2, "type": "Rigidbody", "fields": {"mass": 2, "useGravity": false, "drag": 1}},
       {"id": 3, "type": "BoxCollider", "fields": {"size": [2, 1, 1], "center": [0.5, 0, 0]}},
       {"id": 4, "type": "SpringJoint", "fields": {"spring": 5}}]}]})");
  std::vector<SceneObject*> roots;
  std::string error;
  ASSERT_TRUE(engine::BuildDocument(doc, "crate.scene", {}, {}, &roots, &error)) << error;
  Steps(10);
  engine::RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray({1.4f, 10, 0}, {0, -1, 0}), &hit));
  EXPECT_EQ(hit.collider, roots[0]->GetComponent<BoxCollider>());
  EXPECT_NEAR(hit.point.y, 3.5f, 1e-3f);
  EXPECT_TRUE(roots[0]->GetComponent<engine::SpringJoint>()->IsBuilt());
}

}  // namespace
