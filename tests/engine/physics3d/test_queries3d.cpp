#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "tests/engine/physics3d/physics3d_fixture.h"

namespace {

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::MeshCollider;
using engine::Physics;
using engine::Ray;
using engine::SphereCollider;
using engine::Vec2;
using engine::Vec3;
using physics3d_test::Physics3DTest;

class Queries3D : public Physics3DTest {
 public:
  void SetUp() override {
    Physics3DTest::SetUp();
    Put<BoxCollider>("Box", {0, 0, 0});
    Put<SphereCollider>("Ball", {0, 0, 3}, 8);
    Put<BoxCollider>("Zone", {0, 0, 6})->isTrigger = true;
    Put<CapsuleCollider>("Pill", {0, 0, 9});    // upright: radius 0.5 across the ray
    Put<BoxCollider>("Hidden", {0, 0, 12}, 2);  // the layer rays skip by default
    auto* quad = Put<MeshCollider>("Quad", {0, 0, 15});
    quad->sharedMesh = Quad();
  }
  static std::string Names(const std::vector<engine::RaycastHit>& hits) {
    std::string s;
    for (const auto& h : hits) s += (s.empty() ? "" : ",") + h.collider->sceneObject()->name();
    return s;
  }
};

// Ray casts: hit order and distances, masks, the default layers, triggers, lengths, a start
// inside a collider, a mesh's back face, and rays that cannot be cast.
TEST_F(Queries3D, RaysFindHitsInOrderWithinMasksAndLengths) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const int all = Physics::kAllLayers;
  const int def = Physics::kDefaultRaycastLayers;
  struct Case {
    const char* label;
    Vec3 origin, direction;
    float distance;
    int mask;
    bool triggers;
    const char* hits;
    float firstDistance;
  };
  const Case cases[] = {
      {"default layers", {0, 0, -5}, {0, 0, 1}, inf, def, true, "Box,Ball,Zone,Pill,Quad", 4.5f},
      {"every layer",
       {0, 0, -5},
       {0, 0, 1},
       inf,
       all,
       true,
       "Box,Ball,Zone,Pill,Hidden,Quad",
       4.5f},
      {"layer 8 only", {0, 0, -5}, {0, 0, 1}, inf, 1 << 8, true, "Ball", 7.5f},
      {"without triggers", {0, 0, -5}, {0, 0, 1}, 10.f, def, false, "Box,Ball", 4.5f},
      {"too short", {0, 0, -5}, {0, 0, 1}, 4.f, def, true, "", 0},
      {"starting inside the ball", {0, 0, 3}, {0, 0, 1}, inf, def, true, "Zone,Pill,Quad", 2.5f},
      {"starting inside the box", {0, 0, 0.2f}, {0, 0, 1}, 4.f, def, true, "Ball", 2.3f},
      {"a mesh from behind", {0, 0, 20}, {0, 0, -1}, 5.f, def, true, "", 0},
      {"zero direction", {0, 0, -5}, {0, 0, 0}, inf, def, true, "", 0},
      {"NaN origin", {nan, 0, -5}, {0, 0, 1}, inf, def, true, "", 0},
      {"NaN distance", {0, 0, -5}, {0, 0, 1}, nan, def, true, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Physics::SetQueriesHitTriggers(c.triggers);
    auto hits = Physics::RaycastAll(Ray(c.origin, c.direction), c.distance, c.mask);
    EXPECT_EQ(Names(hits), c.hits);
    engine::RaycastHit first;
    EXPECT_EQ(Physics::Raycast(Ray(c.origin, c.direction), &first, c.distance, c.mask),
              !hits.empty());
    if (first) {
      EXPECT_NEAR(first.distance, c.firstDistance, 2e-3f);
      EXPECT_NEAR(first.normal.z, -1, 1e-3f);
    }
  }
}

// A mesh hit reports its triangle and the texture coordinate there; the quad moves, scales and
// turns with its transform.
TEST_F(Queries3D, MeshHitsGiveTheirTextureCoordinate) {
  engine::RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray({0.25f, -0.25f, 10}, {0, 0, 1}), &hit));
  EXPECT_EQ(hit.collider->sceneObject()->name(), "Quad");
  EXPECT_NEAR(hit.textureCoord.x, 0.75f, 1e-3f);
  EXPECT_NEAR(hit.textureCoord.y, 0.25f, 1e-3f);
  EXPECT_GE(hit.triangleIndex, 0);
  EXPECT_NEAR(
      hit.barycentricCoordinate.x + hit.barycentricCoordinate.y + hit.barycentricCoordinate.z, 1,
      1e-4f);
  auto* quad = engine::SceneObject::Find("Quad")->transform();
  quad->SetLocalScale({4, 4, 1});
  quad->SetPosition({10, 0, 15});
  ASSERT_TRUE(Physics::Raycast(Ray({11, 1, 10}, {0, 0, 1}), &hit));
  EXPECT_NEAR(hit.textureCoord.x, 0.75f, 1e-3f);
  EXPECT_NEAR(hit.textureCoord.y, 0.75f, 1e-3f);
}

// Bad shapes stay out of the world with a warning: NaN and zero sizes, a mesh whose vertices
// were cut below its indices, a mesh with NaN vertices; a partly bad mesh keeps its good part.
TEST_F(Queries3D, BrokenShapesStayOutOfTheWorld) {
  const float nan = std::nanf("");
  Put<BoxCollider>("Lost", {20, 0, 0})->size = {nan, 1, 1};
  Put<SphereCollider>("Dot", {22, 0, 0})->radius = 0;
  Put<CapsuleCollider>("Thin", {24, 0, 0})->radius = nan;
  auto cut = Quad();
  cut->SetVertices({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}});  // the triangles now point past it
  Put<MeshCollider>("Cut", {26, 0, 0})->sharedMesh = cut;
  auto broken = Quad();
  broken->SetVertices({{-0.5f, -0.5f, 0}, {nan, 0, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}});
  Put<MeshCollider>("Half", {28, 0, 0})->sharedMesh = broken;  // keeps triangle 0 3 2
  Put<MeshCollider>("None", {30, 0, 0});
  auto* flat = Put<BoxCollider>("Floor", {32, 0, 0});
  flat->size = {1, 0, 1};  // a floor of no thickness still stops rays
  auto* body = flat->sceneObject()->AddComponent<engine::Rigidbody>();
  body->mass = nan;
  body->isKinematic = true;
  Steps(3);
  auto hits = Physics::RaycastAll(Ray({16, 0.25f, 0}, {1, 0, 0}), 30);
  EXPECT_EQ(Names(hits), "");
  EXPECT_TRUE(Logged("no usable shape"));
  EXPECT_TRUE(Logged("left out"));
  engine::RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast(Ray({27.8f, 0.3f, -1}, {0, 0, 1}), &hit));
  EXPECT_EQ(hit.collider->sceneObject()->name(), "Half");
  EXPECT_TRUE(Physics::Raycast(Ray({32, 1, 0}, {0, -1, 0}), &hit));
  EXPECT_EQ(hit.collider->sceneObject()->name(), "Floor");
}

// Sphere overlaps find the colliders touching it, within the mask.
TEST_F(Queries3D, OverlapSphereFindsTouchingColliders) {
  auto names = [](const std::vector<engine::Collider*>& cs) {
    std::vector<std::string> v;
    for (auto* c : cs) v.push_back(c->sceneObject()->name());
    std::sort(v.begin(), v.end());
    std::string s;
    for (auto& n : v) s += n + ";";
    return s;
  };
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 1.5f}, 1.1f)), "Ball;Box;");
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 1.5f}, 1.1f, 1 << 8)), "Ball;");
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 1.5f}, 0.5f)), "");
}

}  // namespace
