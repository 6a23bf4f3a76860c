// A world with the 3D physics types described, and helpers to place bodies and colliders.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/physics3d/collider.h"
#include "engine/physics3d/physics3d.h"
#include "engine/physics3d/rigidbody.h"
#include "engine/render/mesh.h"
#include "tests/support/engine_fixture.h"

namespace physics3d_test {

// Writes "<hook> <other>" for every 3D callback it gets.
class Contacts3D : public engine::Behaviour {
 public:
  std::vector<std::string> seen;
  int stays = 0;
  std::vector<engine::ContactPoint> lastContacts;
  void Note(const char* hook, engine::Component* other) {
    seen.push_back(std::string(hook) + " " + (other ? other->sceneObject()->name() : "-"));
  }
  void OnTriggerEnter(engine::Component* o) override { Note("trigger.enter", o); }
  void OnTriggerStay(engine::Component*) override { ++stays; }
  void OnTriggerExit(engine::Component* o) override { Note("trigger.exit", o); }
  void OnCollisionEnter(const engine::Collision& c) override {
    Note("collision.enter", c.collider.get());
  }
  void OnCollisionStay(const engine::Collision& c) override {
    ++stays;
    lastContacts = c.contacts;
  }
  void OnCollisionExit(const engine::Collision& c) override {
    Note("collision.exit", c.collider.get());
  }
};

class Physics3DTest : public testing_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    engine::RegisterPhysics3DTypes();
  }
  template <class C>
  C* Put(const std::string& name, engine::Vec3 at, int layer = 0) {
    auto* o = engine::SceneObject::Create(name);
    o->transform()->SetPosition(at);
    o->SetLayer(layer);
    return o->AddComponent<C>();
  }
  void Steps(int n) { Frames(n, 0.02f); }
  // A unit quad in the xy plane facing -z (toward a viewer at negative z), uv 0..1.
  static std::shared_ptr<engine::Mesh> Quad() {
    auto m = std::make_shared<engine::Mesh>();
    m->SetVertices({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}});
    m->SetUv({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    m->SetTriangles({0, 2, 1, 0, 3, 2});
    return m;
  }
};

}  // namespace physics3d_test
