/*
 * Cuts convex cubes with planes and checks the resulting pieces through their mass, position and
 * lifetime. A piece is a renderer, a convex collider, a rigid body and the cutting tool on one
 * object, and the tool is usable only after a frame has run its set-up. A successful cut hands
 * back two new objects through the output pointers, and these need a frame of their own before
 * their masses are read.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/scene_object.h"
#include "engine/physics3d/collider.h"
#include "engine/physics3d/physics3d.h"
#include "engine/physics3d/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_types.h"
#include "src/effects/cutting_tool.h"
#include "src/effects/effect_types.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Mesh;
using engine::SceneObject;
using engine::Vec3;
using mossbay::JXCuttingTool;

std::shared_ptr<Mesh> Cube() {
  std::vector<Vec3> v;
  // Bits 0, 1 and 2 of the index choose the sign of x, y and z: corner 5 is (1, -1, 1). The sides
  // are 2 long, hence the volume of 8 checked below.
  for (int i = 0; i < 8; ++i)
    v.push_back({i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f});
  // Corners run so that the cross product of each face's first two edges points outward; keep that
  // order when editing, as a signed volume depends on it.
  const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                           {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  std::vector<int> tris;
  for (const auto& q : quads) tris.insert(tris.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices(v);
  mesh->SetTriangles(tris);
  return mesh;
}

class CuttingToolTest : public testing_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    engine::RegisterRendererTypes();
    engine::RegisterPhysics3DTypes();
    mossbay::RegisterEffectTypes();
    // Without gravity, movement after a cut comes from the cut and not from falling.
    engine::Physics::SetGravity({0, 0, 0});
  }
  JXCuttingTool* Piece(float mass) {
    SceneObject* object = SceneObject::Create("cake");
    auto mesh = Cube();
    object->AddComponent<engine::MeshRenderer>()->SetMesh(mesh);
    auto* collider = object->AddComponent<engine::MeshCollider>();
    collider->sharedMesh = mesh;
    collider->convex = true;
    object->AddComponent<engine::Rigidbody>()->mass = mass;
    // The tool goes on last, when the mesh, collider and body it works with are already there.
    return object->AddComponent<JXCuttingTool>();
  }
};

// A cut replaces the piece by two halves sharing its mass by volume; the halves move apart and
// can be cut again.
TEST_F(CuttingToolTest, CutReplacesThePieceByTwoHalves) {
  JXCuttingTool* tool = Piece(1);
  SceneObject *a = nullptr, *b = nullptr;
  EXPECT_FALSE(tool->Cut({{0, 1, 0}, 0}, a, b));  // locked before its set-up
  EXPECT_EQ(a, nullptr);
  Frames(1);
  EXPECT_FLOAT_EQ(tool->QueryVolume(), 8);
  // A plane is a normal n and a distance d, with n · p + d = 0 on it. The parts measure 1.5 x 2 x
  // 2 = 6 and 0.5 x 2 x 2 = 2 of 8, so a mass of 1 splits into 0.75 and 0.25.
  ASSERT_TRUE(tool->Cut({{1, 0, 0}, -0.5f}, a, b));  // x = 0.5
  ASSERT_TRUE(a && b);
  Frames(1);
  EXPECT_NEAR(a->GetComponent<engine::Rigidbody>()->mass, 0.75f, 1e-4f);
  EXPECT_NEAR(b->GetComponent<engine::Rigidbody>()->mass, 0.25f, 1e-4f);
  Frames(20);
  EXPECT_LT(a->transform()->position().x, -0.01f);
  EXPECT_GT(b->transform()->position().x, 0.01f);

  auto* small = b->GetComponent<JXCuttingTool>();
  ASSERT_FALSE(small->locked());
  SceneObject *c = nullptr, *d = nullptr;
  // The plane passes through the piece's present height, halving its 0.25.
  ASSERT_TRUE(small->Cut({{0, 1, 0}, -b->transform()->position().y}, c, d));
  Frames(1);
  for (SceneObject* piece : {c, d}) {
    EXPECT_NEAR(piece->GetComponent<engine::Rigidbody>()->mass, 0.125f, 1e-4f);
  }
}

// A piece at or below the discard mass is set up locked: it cannot be cut, its collider turns
// into a trigger, and it is gone after the delay. A plane that misses leaves a piece whole.
TEST_F(CuttingToolTest, LightPiecesAreDiscardedAndMissesLeaveTheMeshWhole) {
  JXCuttingTool* light = Piece(0.1f);
  // Held as a reference because the object is destroyed during the test.
  engine::Ref<SceneObject> lightObject = light->sceneObject();
  JXCuttingTool* heavy = Piece(1);
  Frames(1);
  SceneObject *a = nullptr, *b = nullptr;
  EXPECT_FALSE(light->Cut({{0, 1, 0}, 0}, a, b));
  EXPECT_TRUE(lightObject->GetComponent<engine::MeshCollider>()->isTrigger);
  // This plane is y = 5, above the cube's top at 1; the next has a zero normal and so defines no
  // plane.
  EXPECT_FALSE(heavy->Cut({{0, 1, 0}, -5}, a, b));
  EXPECT_FALSE(heavy->Cut({{0, 0, 0}, 0}, a, b));
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(b, nullptr);
  EXPECT_TRUE(heavy->sceneObject()->GetComponent<engine::MeshCollider>()->sharedMesh);
  // The discard delay must end between the two waits: the piece is still there after 61 frames in
  // all and gone after 151.
  Frames(60);
  EXPECT_TRUE(lightObject.usable());
  Frames(90);
  EXPECT_FALSE(lightObject.usable());
  EXPECT_FALSE(heavy->IsMarkedForDestroy());
  // Both pieces are called cake, so the name must now lead to the heavy one.
  EXPECT_EQ(SceneObject::Find("cake"), heavy->sceneObject());
}

}  // namespace
