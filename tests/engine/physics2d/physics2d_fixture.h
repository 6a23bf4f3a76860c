// A world with the 2D physics types described, and helpers to place bodies and colliders.
#pragma once

#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/physics2d/collider2d.h"
#include "engine/physics2d/physics2d.h"
#include "engine/physics2d/rigidbody2d.h"
#include "tests/support/engine_fixture.h"

namespace physics2d_test {

// Writes "<object>.<hook> <other>" for every 2D callback it gets.
class Contacts2D : public engine::Behaviour {
 public:
  std::vector<std::string> seen;
  int stays = 0;
  void Note(const char* hook, engine::Component* other) {
    seen.push_back(std::string(hook) + " " + (other ? other->sceneObject()->name() : "-"));
  }
  void OnTriggerEnter2D(engine::Component* o) override { Note("trigger.enter", o); }
  void OnTriggerStay2D(engine::Component*) override { ++stays; }
  void OnTriggerExit2D(engine::Component* o) override { Note("trigger.exit", o); }
  void OnCollisionEnter2D(const engine::Collision& c) override {
    Note("collision.enter", c.collider.get());
    lastContacts = c.contacts;
  }
  void OnCollisionStay2D(const engine::Collision&) override { ++stays; }
  void OnCollisionExit2D(const engine::Collision& c) override {
    Note("collision.exit", c.collider.get());
  }
  std::vector<engine::ContactPoint> lastContacts;
};

class Physics2DTest : public testing_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    engine::RegisterPhysics2DTypes();
  }
  template <class C>
  C* Put(const std::string& name, engine::Vec2 at, int layer = 0) {
    auto* o = engine::SceneObject::Create(name);
    o->transform()->SetPosition(engine::Vec3(at, 0));
    o->SetLayer(layer);
    return o->AddComponent<C>();
  }
  // One second of frames at 50 a second: one fixed step each.
  void Steps(int n) { Frames(n, 0.02f); }
};

}  // namespace physics2d_test
