#include <gtest/gtest.h>

#include "engine/core/document.h"
#include "engine/core/layers.h"
#include "engine/physics2d/joint2d.h"
#include "tests/engine/physics2d/physics2d_fixture.h"

namespace {

using engine::BoxCollider2D;
using engine::CircleCollider2D;
using engine::Physics2D;
using engine::Rigidbody2D;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using physics2d_test::Contacts2D;
using physics2d_test::Physics2DTest;

using Seen = std::vector<std::string>;

// A box dropped on the ground: enter once, stays every step while resting, exit when the
// ground is taken away; both sides hear it, and the contact points lie on the ground's top.
TEST_F(Physics2DTest, CollisionHooksEnterStayAndExitAcrossFixedSteps) {
  auto* ground = Put<BoxCollider2D>("Ground", {0, -0.5f});
  ground->size = {10, 1};
  auto* box = Put<BoxCollider2D>("Box", {0, 2});
  auto* body = box->sceneObject()->AddComponent<Rigidbody2D>();
  auto* boxLog = box->sceneObject()->AddComponent<Contacts2D>();
  auto* groundLog = ground->sceneObject()->AddComponent<Contacts2D>();
  Steps(100);
  EXPECT_EQ(boxLog->seen, Seen({"collision.enter Ground"}));
  EXPECT_EQ(groundLog->seen, Seen({"collision.enter Box"}));
  EXPECT_GT(boxLog->stays, 40);
  ASSERT_FALSE(boxLog->lastContacts.empty());
  EXPECT_NEAR(boxLog->lastContacts[0].point.y, 0, 0.05f);
  EXPECT_NEAR(boxLog->lastContacts[0].normal.y, 1, 1e-3f);  // pointing at the box
  EXPECT_NEAR(body->position().y, 0.5f, 0.05f);
  // Depth is not the 2D world's concern: moving the resting box in z keeps its contact.
  for (int i = 1; i <= 5; ++i) {
    Vec3 p = box->transform()->position();
    box->transform()->SetPosition({p.x, p.y, float(i)});
    Steps(1);
  }
  EXPECT_EQ(boxLog->seen, Seen({"collision.enter Ground"}));
  // A moved transform is synced before the next step: the ground jumps away.
  ground->transform()->SetPosition({0, -50, 0});
  Steps(2);
  EXPECT_EQ(boxLog->seen, Seen({"collision.enter Ground", "collision.exit Ground"}));
  EXPECT_EQ(groundLog->seen.back(), "collision.exit Box");
}

// A body gliding through a trigger: enter, stays, exit, in the fixed steps where the overlap
// begins and ends; a disabled receiver hears nothing.
TEST_F(Physics2DTest, TriggerHooksFollowAKinematicBodyThroughTheZone) {
  auto* zone = Put<BoxCollider2D>("Zone", {0, 0});
  zone->isTrigger = true;
  auto* zoneLog = zone->sceneObject()->AddComponent<Contacts2D>();
  auto* mute = zone->sceneObject()->AddComponent<Contacts2D>();
  mute->SetEnabled(false);
  auto* ball = Put<CircleCollider2D>("Ball", {-3, 0});
  ball->radius = 0.25f;
  auto* body = ball->sceneObject()->AddComponent<Rigidbody2D>();
  body->gravityScale = 0;
  Steps(1);
  body->SetVelocity({5, 0});  // 0.1 per step: inside from x = -0.75 to 0.75
  Steps(60);
  EXPECT_EQ(zoneLog->seen, Seen({"trigger.enter Ball", "trigger.exit Ball"}));
  EXPECT_NEAR(zoneLog->stays, 14, 2);
  EXPECT_TRUE(mute->seen.empty());
  EXPECT_GT(body->position().x, 2.f);
  EXPECT_NEAR(ball->transform()->position().x, body->position().x, 1e-4f);
}

// A shape rebuilt while it overlaps (its collider grown, or its zone's size changed) stays in
// contact: no exit and no second enter.
TEST_F(Physics2DTest, RebuiltShapesKeepTheirContact) {
  auto* zone = Put<BoxCollider2D>("Zone", {0, 0});
  zone->isTrigger = true;
  auto* zoneLog = zone->sceneObject()->AddComponent<Contacts2D>();
  auto* card = Put<BoxCollider2D>("Card", {0.5f, 0});
  card->sceneObject()->AddComponent<Rigidbody2D>()->gravityScale = 0;
  Steps(2);
  for (int i = 1; i <= 5; ++i) {
    card->transform()->SetLocalScale(Vec3(1 + 0.1f * i));
    zone->size = Vec2(1 + 0.2f * i);
    Steps(1);
  }
  EXPECT_EQ(zoneLog->seen, Seen({"trigger.enter Card"}));
  EXPECT_GE(zoneLog->stays, 6);
  card->transform()->SetPosition({20, 0, 0});
  Steps(2);
  EXPECT_EQ(zoneLog->seen, Seen({"trigger.enter Card", "trigger.exit Card"}));
}

// Colliders follow their transforms: a moved or scaled parent, a disabled collider, an
// inactive object; layers leave the collision matrix out of queries only through masks.
TEST_F(Physics2DTest, CollidersFollowParentsAndActivation) {
  auto* parent = SceneObject::Create("Parent");
  auto* child = Put<BoxCollider2D>("Child", {1, 0});
  child->transform()->SetParent(parent->transform());
  EXPECT_EQ(Physics2D::OverlapPoint({1, 0}), child);
  parent->transform()->SetPosition({0, 10, 0});
  EXPECT_EQ(Physics2D::OverlapPoint({1, 0}), nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint({1, 10}), child);
  parent->transform()->SetLocalScale({3, 3, 1});
  EXPECT_EQ(Physics2D::OverlapPoint({3, 11.2f}), child);  // centre (3, 10), half size 1.5
  child->SetEnabled(false);
  EXPECT_EQ(Physics2D::OverlapPoint({3, 10}), nullptr);
  child->SetEnabled(true);
  EXPECT_EQ(Physics2D::OverlapPoint({3, 10}), child);
  parent->SetActive(false);
  EXPECT_EQ(Physics2D::OverlapPoint({3, 10}), nullptr);
  parent->SetActive(true);
  EXPECT_EQ(Physics2D::OverlapPoint({3, 10}), child);
  // A body added to the parent carries the child along as it falls.
  auto* body = parent->AddComponent<Rigidbody2D>();
  Steps(25);
  EXPECT_LT(body->position().y, 9.f);
  EXPECT_EQ(child->attachedRigidbody(), body);
  EXPECT_NEAR(child->transform()->position().y, body->position().y, 1e-4f);
}

// The collision matrix: ignored layer pairs pass through each other and raise no hooks.
TEST_F(Physics2DTest, IgnoredLayerPairsDoNotCollide) {
  engine::Layers::IgnoreCollision(3, 4);
  auto* ground = Put<BoxCollider2D>("Ground", {0, -0.5f}, 3);
  ground->size = {10, 1};
  auto* box = Put<BoxCollider2D>("Box", {0, 1}, 4);
  auto* body = box->sceneObject()->AddComponent<Rigidbody2D>();
  auto* log = box->sceneObject()->AddComponent<Contacts2D>();
  Steps(50);
  EXPECT_LT(body->position().y, -2.f);
  EXPECT_TRUE(log->seen.empty());
}

// Destroying either side from inside a contact hook is safe: the survivor gets its exit with
// no collider, and the step goes on.
class Destroyer : public engine::Behaviour {
 public:
  bool now = true;
  void OnCollisionStay2D(const engine::Collision& c) override {
    if (SceneObject* o = c.other.get()) {
      if (now) {
        engine::DestroyNow(o);
      } else {
        engine::Destroy(sceneObject());
      }
    }
  }
};

TEST_F(Physics2DTest, DestroyingAnObjectMidContactIsSafe) {
  for (bool now : {true, false}) {
    SCOPED_TRACE(now ? "destroyed now" : "destroyed at the end of the frame");
    auto* ground = Put<BoxCollider2D>("Ground", {0, -0.5f});
    ground->size = {10, 1};
    auto* groundLog = ground->sceneObject()->AddComponent<Contacts2D>();
    auto* box = Put<BoxCollider2D>("Box", {0, 0.6f});
    box->sceneObject()->AddComponent<Rigidbody2D>();
    box->sceneObject()->AddComponent<Contacts2D>();
    auto* killer = (now ? ground : box)->sceneObject()->AddComponent<Destroyer>();
    killer->now = now;
    engine::Ref<SceneObject> boxRef(box->sceneObject());
    engine::Ref<SceneObject> groundRef(ground->sceneObject());
    Steps(20);
    if (now) {
      EXPECT_FALSE(boxRef.live());
      EXPECT_TRUE(groundRef.live());
      EXPECT_EQ(groundLog->seen, Seen({"collision.enter Box", "collision.exit -"}));
    } else {
      EXPECT_FALSE(boxRef.live());
      EXPECT_EQ(groundLog->seen.back(), "collision.exit -");
    }
    if (groundRef) engine::DestroyNow(groundRef.get());
  }
}

// Joints keep their bodies together: a hinge and a distance joint hold a body at one length
// from the world anchor, a spring lets it stretch, a fixed joint carries its partner.
TEST_F(Physics2DTest, JointsHoldTheirBodies) {
  auto hang = [&](auto* joint, float x) {
    auto* o = joint->sceneObject();
    o->transform()->SetPosition({x, 0, 0});
    return o->template GetComponent<Rigidbody2D>();
  };
  auto make = [&](const char* name) {
    auto* o = SceneObject::Create(name);
    o->AddComponent<CircleCollider2D>()->radius = 0.1f;
    o->AddComponent<Rigidbody2D>();
    return o;
  };
  auto* hinge = make("Hinge")->AddComponent<engine::HingeJoint2D>();
  hinge->anchor = {0, 1};  // the world anchor lands one unit above the body
  auto* rope = make("Rope")->AddComponent<engine::DistanceJoint2D>();
  rope->anchor = {0, 1};
  auto* spring = make("Spring")->AddComponent<engine::SpringJoint2D>();
  spring->anchor = {0, 1};
  spring->frequency = 1;
  Rigidbody2D* bodies[] = {hang(hinge, 0), hang(rope, 5), hang(spring, 10)};
  auto* partner = make("Partner");
  partner->transform()->SetPosition({10.5f, 0, 0});
  auto* weld = partner->AddComponent<engine::FixedJoint2D>();
  weld->connectedBody = bodies[2];
  weld->autoConfigureConnectedAnchor = true;
  Steps(100);
  for (int i = 0; i < 2; ++i) {
    float x = i * 5.f;
    EXPECT_NEAR(glm::length(bodies[i]->position() - Vec2(x, 1)), 1, 0.02f) << i;
  }
  EXPECT_TRUE(hinge->IsBuilt());
  float stretch = glm::length(bodies[2]->position() - Vec2(10, 1));
  EXPECT_GT(stretch, 1.05f);
  EXPECT_NEAR(glm::length(partner->transform()->position() - Vec3(bodies[2]->position(), 0)), 0.5f,
              0.05f);
}

// A scene document carries bodies and colliders with their fields.
TEST_F(Physics2DTest, DocumentsCarryBodiesAndColliders) {
  const auto doc = nlohmann::json::parse(R"({"objects": [
    {"id": 1, "name": "Crate", "transform": {"type": "Transform", "position": [0, 3, 0]},
     "components": [
       {"id": 2, "type": "Rigidbody2D", "fields": {"mass": 2, "gravityScale": 0, "constraints": 4}},
       {"id": 3, "type": "BoxCollider2D", "fields": {"size": [2, 1], "offset": [0.5, 0],
                                                     "isTrigger": true}}]}]})");
  std::vector<SceneObject*> roots;
  std::string error;
  ASSERT_TRUE(engine::BuildDocument(doc, "crate.scene", {}, {}, &roots, &error)) << error;
  Steps(10);
  auto* box = roots[0]->GetComponent<BoxCollider2D>();
  ASSERT_TRUE(box);
  EXPECT_TRUE(box->isTrigger);
  EXPECT_EQ(Physics2D::OverlapPoint({1.4f, 3}), box);
  EXPECT_NEAR(roots[0]->GetComponent<Rigidbody2D>()->position().y, 3, 1e-5f);
}

}  // namespace
