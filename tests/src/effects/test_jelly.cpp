#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/scene_object.h"
#include "engine/physics3d/physics3d.h"
#include "engine/physics3d/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "src/effects/jelly_object.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Mesh;
using engine::SceneObject;
using engine::Vec3;
using mossbay::JellyWeights;
using mossbay::JXJellyObject;
using mossbay::ReferencePoint;

class JellyTest : public testing_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    engine::RegisterPhysics3DTypes();
    engine::Physics::SetGravity({0, 0, 0});
  }
  // A jelly on a flat square mesh with vertices on and between the default points.
  JXJellyObject* MakeJelly(SceneObject* object) {
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(
        {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {1, 0, 0}});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3, 1, 4, 2});
    object->AddComponent<engine::MeshRenderer>()->SetMesh(mesh);
    auto* jelly = object->AddComponent<JXJellyObject>();
    jelly->IsKinematic = true;
    jelly->JDamper = 2;
    return jelly;
  }
};

TEST(JellyWeightsTest, InverseDistanceBlend) {
  std::vector<ReferencePoint> points(2);
  points[0].InitialPos = {1, 0, 0};
  points[1].InitialPos = {-2, 0, 0};
  // Viscosity 2: the far point (twice as far) gets a quarter of the near one's raw weight.
  auto w = JellyWeights({{0, 0, 0}}, points, 2);
  EXPECT_NEAR(w[0][1] / w[0][0], 0.25f, 1e-5f);
  EXPECT_NEAR(w[0][0] + w[0][1], 1, 1e-5f);
  // On a point: that point takes (almost) all of it.
  w = JellyWeights({{1, 0, 0}}, points, 1);
  EXPECT_NEAR(w[0][0], 1, 1e-6f);
  EXPECT_NEAR(w[0][1], 0, 1e-6f);
  // No points: empty rows, no division by zero.
  EXPECT_TRUE(JellyWeights({{0, 0, 0}}, {}, 1)[0].empty());
}

// Pulling one outer point deforms the vertex nearest to it most; the springs then settle the
// jelly back to its rest shape.
TEST_F(JellyTest, PulledPointSettlesBack) {
  SceneObject* object = SceneObject::Create("jelly");
  JXJellyObject* jelly = MakeJelly(object);
  Frames(2);
  ASSERT_TRUE(jelly->mainBody());
  ASSERT_EQ(jelly->referencePoints().size(), 8u);
  ASSERT_TRUE(jelly->ReferencePointRoot);
  EXPECT_EQ(jelly->ReferencePointRoot->sceneObject()->name(), "jelly_ReferencePoints");
  const std::vector<Vec3> rest = jelly->mesh()->vertices();

  // Point 0 rests at (width, 0, 0) = (1.5, 0, 0): vertex 4 at (1, 0, 0) is nearest.
  jelly->referencePoints()[0].Target->AddForce({0, 300, 0}, engine::ForceMode::Impulse);
  float most = 0;
  std::vector<float> moved(rest.size(), 0);
  for (int f = 0; f < 20; ++f) {
    Frames(1);
    for (std::size_t v = 0; v < rest.size(); ++v)
      moved[v] = std::max(moved[v], glm::length(jelly->mesh()->vertices()[v] - rest[v]));
  }
  for (float m : moved) most = std::max(most, m);
  EXPECT_GT(most, 0.05f);
  EXPECT_EQ(moved[4], most);
  EXPECT_LT(moved[3], moved[4]);

  Frames(600);
  for (std::size_t v = 0; v < rest.size(); ++v)
    EXPECT_NEAR(glm::length(jelly->mesh()->vertices()[v] - rest[v]), 0, 0.02f) << v;
}

// Jump pushes every body up alike, so the jelly rises without deforming; a missing mesh filter
// is logged and the object stays still.
TEST_F(JellyTest, JumpLiftsAllAndMissingMeshIsLogged) {
  SceneObject* object = SceneObject::Create("jelly");
  JXJellyObject* jelly = MakeJelly(object);
  jelly->IsKinematic = false;
  Frames(2);
  const std::vector<Vec3> rest = jelly->mesh()->vertices();
  jelly->Jump(50);
  Frames(10);
  EXPECT_GT(object->transform()->position().y, 0.05f);
  for (std::size_t v = 0; v < rest.size(); ++v)
    EXPECT_NEAR(glm::length(jelly->mesh()->vertices()[v] - rest[v]), 0, 0.02f) << v;

  SceneObject* bare = SceneObject::Create("bare");
  bare->AddComponent<JXJellyObject>()->Jump(5);
  Frames(2);
  EXPECT_TRUE(Logged("[JXJellyObject]: 没有 MeshFilter!"));
  EXPECT_EQ(bare->transform()->position(), Vec3(0, 0, 0));
}

}  // namespace
