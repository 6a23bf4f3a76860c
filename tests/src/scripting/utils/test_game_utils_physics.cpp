#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/layers.h"
#include "engine/core/scene_object.h"
#include "engine/input/screen.h"
#include "engine/physics2d/collider2d.h"
#include "engine/physics3d/collider.h"
#include "engine/physics3d/physics3d.h"
#include "engine/physics3d/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "src/bridge/scene/qz_utils_hits.h"
#include "src/scripting/utils/game_utils_physics.h"
#include "tests/support/engine_fixture.h"

namespace mossbay {
namespace {

using engine::BoxCollider;
using engine::SceneObject;
using engine::Vec3;

// An orthographic main camera looking along +z from z = -10: 10 pixels per unit, the screen's
// centre (100, 50) over the world origin.
class PickingTest : public testing_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    engine::RegisterPhysics2DTypes();
    engine::RegisterPhysics3DTypes();
    engine::Screen::SetSize(200, 100);
    SceneObject* o = SceneObject::Create("MainCamera");
    o->SetTag(engine::Camera::kMainTag);
    o->transform()->SetPosition({0, 0, -10});
    camera = o->AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 5;
  }
  // A box from (x0, y0) to (x1, y1) at depth z.
  SceneObject* Box(const char* name, float x0, float y0, float x1, float y1, float z) {
    auto* o = SceneObject::Create(name);
    o->transform()->SetPosition({(x0 + x1) / 2, (y0 + y1) / 2, z});
    o->AddComponent<BoxCollider>()->size = {x1 - x0, y1 - y0, 0.5f};
    return o;
  }
  engine::Camera* camera = nullptr;
};

// The best-seen candidate: most of the nine rays first, then the nearer, a tie at random;
// candidates no ray hits never win; the viewer competes only when asked.
TEST_F(PickingTest, BestHitRanksByRaysThenDistance) {
  auto* viewer = SceneObject::Create("Viewer");
  // The grid of spacing 1 around the viewer: x and y in {-1, 0, 1}.
  auto* near3 = Box("Near3", 0.5f, -1.5f, 1.5f, 1.5f, 4);  // the x = 1 column: 3 rays
  auto* far4 = Box("Far4", -1.5f, -0.5f, 0.5f, 1.5f, 9);   // 4 rays
  auto* missed = Box("Missed", 5, 3, 6, 4, 2);
  EXPECT_EQ(GameUtils::UtilRaycastHitBest2D({near3, far4, missed}, viewer, 1, 1), far4);
  EXPECT_EQ(GameUtils::UtilRaycastHitBest2D({missed}, viewer, 1, 1), nullptr);
  EXPECT_EQ(GameUtils::UtilRaycastHitBest2D({}, viewer, 1, 1), nullptr);
  EXPECT_EQ(GameUtils::UtilRaycastHitBest2D({far4}, nullptr, 1, 1), nullptr);

  auto* at3 = Box("At3", -2, -2, 2, 2, 3);
  auto* at5 = Box("At5", -2, -2, 2, 2, 5);
  EXPECT_EQ(GameUtils::UtilRaycastHitBest2D({at5, at3}, viewer, 1, 1), at3);
  // A width of -5 counts as 100: only the centre ray falls on the boxes, and still counts.
  EXPECT_EQ(GameUtils::UtilRaycastHitBest2D({at5, at3}, viewer, -5, 1), at3);

  auto* behind = Box("Behind", -2, -2, 2, 2, -3);  // as far as At3, on the camera's side
  std::set<SceneObject*> winners;
  for (int i = 0; i < 60; ++i)
    winners.insert(GameUtils::UtilRaycastHitBest2D({at3, behind}, viewer, 1, 1));
  EXPECT_EQ(winners, (std::set<SceneObject*>{at3, behind}));

  viewer->AddComponent<BoxCollider>()->size = {4, 4, 0.5f};
  EXPECT_EQ(GameUtils::UtilRaycastHitBest2D({viewer, at5}, viewer, 1, 1), at5);
  EXPECT_EQ(GameUtils::UtilRaycastHitBest2D({viewer, at5}, viewer, 1, 1, false), viewer);
}

// Camera-ray tests against a target: the first hit or any hit, layer masks by name (an unknown
// name tests layer 31), the nearest of all hits, and empty records on a miss.
TEST_F(PickingTest, ScreenAndWorldPointHitTests) {
  auto* front = Box("Front", -1, -1, 1, 1, 2);
  auto* back = Box("Back", -1, -1, 1, 1, 6);
  const Vec3 centre(100, 50, 0);
  engine::RaycastHit hit;
  EXPECT_TRUE(QZUtils::IsScreenPointHitGameObject(centre, front, camera, &hit));
  EXPECT_NEAR(hit.point.z, 1.75f, 1e-3f);
  EXPECT_FALSE(QZUtils::IsScreenPointHitGameObject(centre, back, camera, &hit));
  EXPECT_EQ(hit.collider, front->GetComponent<BoxCollider>());  // the first hit stays
  EXPECT_TRUE(QZUtils::IsScreenPointHitGameObject(centre, back, &hit, true));
  EXPECT_EQ(hit.collider, back->GetComponent<BoxCollider>());
  EXPECT_FALSE(QZUtils::IsScreenPointHitGameObject({5, 5, 0}, front, camera, &hit, true));
  EXPECT_FALSE(hit);
  EXPECT_FALSE(QZUtils::IsScreenPointHitGameObject(centre, front, nullptr, &hit));
  EXPECT_TRUE(QZUtils::IsWorldPointHitGameObject({0.5f, 0.5f, 0}, front, &hit));

  EXPECT_TRUE(QZUtils::ScreenPointRaycastClosestPoint(centre, &hit, engine::Physics::kAllLayers));
  EXPECT_EQ(hit.collider, front->GetComponent<BoxCollider>());
  EXPECT_FALSE(QZUtils::ScreenPointRaycastClosestPoint(centre, &hit, 0));
  EXPECT_FALSE(hit);

  auto* marker = SceneObject::Create("Marker");
  EXPECT_TRUE(GameUtils::RayCastHit2D(back, marker));  // any hit along the ray counts
  EXPECT_FALSE(GameUtils::RayCastHit2D(back, marker, "Default", 5));  // cut before it
  EXPECT_TRUE(GameUtils::RayCastHit2D(back, marker, "Default", 20));
  EXPECT_FALSE(GameUtils::RayCastHit2D(back, marker, "NoSuchLayer", 20));
  back->SetLayer(31);
  EXPECT_TRUE(GameUtils::RayCastHit2D(back, marker, "NoSuchLayer", 20));
  EXPECT_FALSE(GameUtils::RayCastHit2D(nullptr, marker));
  EXPECT_FALSE(GameUtils::RayCastHit2D(back, static_cast<SceneObject*>(nullptr)));
}

// The 2D screen-point test picks what the camera points at; empty space gives an empty record.
TEST_F(PickingTest, ScreenPointHitTestIn2D) {
  auto* card = SceneObject::Create("Card");
  card->transform()->SetPosition({2, 1, 0});
  card->AddComponent<engine::BoxCollider2D>();
  engine::RaycastHit2D hit;
  EXPECT_TRUE(GameUtils::IsScreenPointHitGameObject2D({120, 60, 0}, card, camera, &hit));
  EXPECT_EQ(hit.collider, card->GetComponent<engine::BoxCollider2D>());
  EXPECT_TRUE(GameUtils::IsScreenPointHitGameObject2D({120, 60, 0}, card, camera, &hit, true));
  EXPECT_FALSE(GameUtils::IsScreenPointHitGameObject2D({10, 10, 0}, card, camera, &hit));
  EXPECT_FALSE(hit);
  EXPECT_FALSE(GameUtils::IsScreenPointHitGameObject2D({120, 60, 0}, card, nullptr, &hit));
}

// Box collider sizes, 3D and 2D, with and without the local scale; a missing collider is an
// error for the caller.
TEST_F(PickingTest, BoxColliderSizes) {
  auto* o = SceneObject::Create("Crate");
  o->transform()->SetLocalScale({2, 3, 4});
  o->AddComponent<BoxCollider>()->size = {1, 2, 3};
  o->AddComponent<engine::BoxCollider2D>()->size = {5, 6};
  EXPECT_EQ(GameUtils::GetBoxColliderSize(o), Vec3(1, 2, 3));
  EXPECT_EQ(GameUtils::GetBoxColliderSize(o, true), Vec3(2, 6, 12));
  EXPECT_EQ(GameUtils::GetBoxColliderSize(o, false, true), Vec3(5, 6, 0));
  EXPECT_EQ(GameUtils::GetBoxColliderSize(o, true, true), Vec3(10, 18, 0));
  EXPECT_EQ(GameUtils::GetBoxColliderSize(nullptr), Vec3(0));
  EXPECT_THROW(GameUtils::GetBoxColliderSize(SceneObject::Create("Bare")), std::runtime_error);
}

// The mesh colliders of a tree become one on the target, in target space; their bodies go.
TEST_F(PickingTest, MeshCollidersCombineIntoTheTarget) {
  auto quad = std::make_shared<engine::Mesh>();
  quad->SetVertices({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}});
  quad->SetTriangles({0, 2, 1, 0, 3, 2});
  auto* target = SceneObject::Create("Target");
  target->transform()->SetPosition({0, 0, 1});
  for (float x : {-3.f, 3.f}) {
    auto* part = SceneObject::Create("Part");
    part->transform()->SetParent(target->transform(), false);
    part->transform()->SetLocalPosition({x, 0, 0});
    part->AddComponent<engine::MeshCollider>()->sharedMesh = quad;
    part->AddComponent<engine::Rigidbody>()->isKinematic = true;
  }
  engine::MeshCollider* merged = QZUtils::CombineMeshCollidersToTarget(target);
  Frames(1);
  ASSERT_TRUE(merged && merged->sharedMesh);
  EXPECT_EQ(merged->sharedMesh->vertices().size(), 8u);
  EXPECT_EQ(target->GetComponentsInChildren<engine::MeshCollider>().size(), 1u);
  EXPECT_TRUE(target->GetComponentsInChildren<engine::Rigidbody>().empty());
  engine::RaycastHit hit;
  EXPECT_TRUE(engine::Physics::Raycast(engine::Ray({3.2f, 0.2f, -5}, {0, 0, 1}), &hit));
  EXPECT_EQ(hit.collider, merged);
  EXPECT_NEAR(hit.distance, 6, 1e-3f);
  EXPECT_EQ(QZUtils::CombineMeshCollidersToTarget(nullptr), nullptr);
}

// The pointer on a rectangle's plane through the main camera.
TEST_F(PickingTest, PointerOnARectanglesPlane) {
  auto* panel = SceneObject::Create("Panel");
  panel->transform()->SetPosition({0, 0, 3});
  Vec3 p = GameUtils::GetCurrentMousePosition(panel->transform());
  EXPECT_NEAR(p.z, 3, 1e-4f);
  EXPECT_NEAR(p.x, -10, 1e-3f);  // the pointer starts at the lower left corner
  EXPECT_EQ(GameUtils::GetCurrentMousePosition(nullptr), Vec3(0));
  panel->transform()->SetEulerAngles({0, 90, 0});  // seen edge on
  EXPECT_EQ(GameUtils::GetCurrentMousePosition(panel->transform()), Vec3(0));
}

}  // namespace
}  // namespace mossbay
