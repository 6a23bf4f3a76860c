#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/layers.h"
#include "engine/core/scene_object.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/storage/folders.h"
#include "src/bridge/scene/qz_utils_scene.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/support/engine_fixture.h"

namespace mossbay {
namespace {

namespace Q = QZUtils;
using engine::SceneObject;
using engine::Vec3;

class SceneHelpers : public testing_support::EngineTest {
 public:
  SceneObject* Child(SceneObject* parent, const char* name) {
    auto* o = SceneObject::Create(name);
    if (parent) o->transform()->SetParent(parent->transform(), false);
    return o;
  }
  // A unit cube mesh (-0.5 to 0.5) drawn by a mesh renderer.
  engine::MeshRenderer* Cube(SceneObject* o) {
    auto mesh = std::make_shared<engine::Mesh>();
    std::vector<Vec3> v;
    for (int i = 0; i < 8; ++i)
      v.push_back({i & 1 ? .5f : -.5f, i & 2 ? .5f : -.5f, i & 4 ? .5f : -.5f});
    mesh->SetVertices(v);
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->SetMesh(mesh);
    return r;
  }
};

// Direct children only, by exact name; the deep search checks each level's direct children
// before going below them, one child's subtree before the next child.
TEST_F(SceneHelpers, NameSearchesVisitDirectChildrenFirst) {
  auto* root = SceneObject::Create("root");
  auto* a = Child(root, "a");
  auto* a1 = Child(a, "a1");
  auto* deep = Child(a1, "x");
  auto* b = Child(root, "b");
  auto* bx = Child(b, "x");
  auto* direct = Child(root, "d");

  struct Case {
    SceneObject* parent;
    const char* name;
    SceneObject* byName;
    SceneObject* inAll;
  };
  const Case cases[] = {
      {root, "x", nullptr, deep},  // a's subtree before b's
      {b, "x", bx, bx},
      {root, "d", direct, direct},
      {root, "a1", nullptr, a1},
      {root, "X", nullptr, nullptr},
      {root, "", nullptr, nullptr},
      {nullptr, "x", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Q::FindGameObjectByName(c.parent, c.name), c.byName);
    EXPECT_EQ(Q::FindGameObjectByNameInAllChildren(c.parent, c.name), c.inAll);
  }
  // A direct child wins over a deeper one of the same name.
  auto* ax = Child(a, "x");
  EXPECT_EQ(Q::FindGameObjectByNameInAllChildren(a, "x"), ax);
  EXPECT_EQ(Q::FindGameObjectByNameInAllChildren(root, "x"), ax);
  // Objects on their way out are skipped.
  engine::Destroy(ax);
  EXPECT_EQ(Q::FindGameObjectByNameInAllChildren(root, "x"), deep);
  EXPECT_EQ(Q::FindComponent<engine::Transform>(root, "x"), deep->transform());
}

// Masks are defined for every name: an unknown one counts as layer -1 and sets bit 31.
TEST_F(SceneHelpers, CalcLayerMasksEveryName) {
  engine::Layers::SetName(4, "Water");
  engine::Layers::SetName(31, "Top");
  struct Case {
    std::vector<std::string> names;
    int mask;
  };
  const Case cases[] = {
      {{"Default"}, 1},
      {{"Water"}, 16},
      {{"Default", "Water", "Water"}, 17},
      {{"Nope"}, INT_MIN},
      {{"Top"}, INT_MIN},
      {{"Default", "Nope"}, INT_MIN | 1},
      {{}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Q::CalcLayer(c.names), c.mask);
}

// The child takes an identity local placement under the parent, and its layer alone follows.
TEST_F(SceneHelpers, AddChildResetsPlacementAndFollowsTheParentLayer) {
  auto* parent = SceneObject::Create("parent");
  parent->SetLayer(5);
  parent->transform()->SetPosition({3, 0, 0});
  auto* child = SceneObject::Create("child");
  auto* grandchild = Child(child, "grandchild");
  child->transform()->SetLocalPosition({1, 2, 3});
  child->transform()->SetLocalScale({2, 2, 2});
  child->transform()->SetLocalEulerAngles({0, 0, 45});
  EXPECT_EQ(Q::AddChild(parent, child), child);
  EXPECT_EQ(child->transform()->parent(), parent->transform());
  EXPECT_EQ(child->transform()->position(), Vec3(3, 0, 0));
  EXPECT_EQ(child->transform()->localScale(), Vec3(1));
  EXPECT_EQ(child->transform()->localRotation(), engine::Quat(1, 0, 0, 0));
  EXPECT_EQ(child->layer(), 5);
  EXPECT_EQ(grandchild->layer(), 0);

  auto* other = SceneObject::Create("other");
  other->SetLayer(2);
  Q::AddChild(parent, other, false);
  EXPECT_EQ(other->layer(), 2);
  Q::AddChild(nullptr, child);
  EXPECT_EQ(child->transform()->parent(), nullptr);
  EXPECT_EQ(child->layer(), 5);
  EXPECT_EQ(Q::AddChild(parent, nullptr), nullptr);
}

// Renderers on active objects move to the layer; an unknown layer changes nothing.
TEST_F(SceneHelpers, SetAllRenderersLayerMovesActiveRenderers) {
  engine::Layers::SetName(8, "Fx");
  auto* root = SceneObject::Create("root");
  root->AddComponent<engine::SpriteRenderer>();
  auto* plain = Child(root, "plain");
  auto* drawn = Child(plain, "drawn");
  drawn->AddComponent<engine::SpriteRenderer>();
  auto* hidden = Child(root, "hidden");
  hidden->AddComponent<engine::SpriteRenderer>();
  hidden->SetActive(false);

  Q::SetAllRenderersLayer(root, "Missing");
  EXPECT_TRUE(Logged("no layer is named \"Missing\""));
  EXPECT_EQ(root->layer(), 0);
  Q::SetAllRenderersLayer(root, "Fx");
  EXPECT_EQ(root->layer(), 8);
  EXPECT_EQ(plain->layer(), 0);
  EXPECT_EQ(drawn->layer(), 8);
  EXPECT_EQ(hidden->layer(), 0);
}

// Every renderer below the object, inactive ones too, draws with the shader; a material shared
// with an object outside keeps its own.
TEST_F(SceneHelpers, SetShaderReachesTheWholeTreeButNotSharedMaterials) {
  auto shared = std::make_shared<engine::Material>("Unlit/Texture");
  auto* root = SceneObject::Create("root");
  auto* hidden = Child(root, "hidden");
  hidden->SetActive(false);
  auto* deep = Child(hidden, "deep");
  auto* outside = SceneObject::Create("outside");
  for (SceneObject* o : {deep, outside})
    o->AddComponent<engine::SpriteRenderer>()->SetMaterial(shared);
  Child(root, "bare")->AddComponent<engine::MeshRenderer>();  // no material: untouched

  Q::SetShader(root, "Unlit/Color");
  EXPECT_EQ(deep->GetComponent<engine::Renderer>()->material()->shader(), "Unlit/Color");
  EXPECT_EQ(outside->GetComponent<engine::Renderer>()->material()->shader(), "Unlit/Texture");
  EXPECT_EQ(shared->shader(), "Unlit/Texture");
}

// The box holds every active mesh in world space and each object's position; inactive
// children do not pull it towards the world origin, and an inactive object has the empty box.
TEST_F(SceneHelpers, BoundsHoldActiveMeshesInWorldSpace) {
  auto* root = SceneObject::Create("root");
  root->transform()->SetPosition({10, 0, 0});
  Cube(root);
  auto* scaled = Child(root, "scaled");
  scaled->transform()->SetLocalPosition({0, 5, 0});
  scaled->transform()->SetLocalScale({2, 2, 2});
  Cube(scaled);
  auto* marker = Child(root, "marker");  // no mesh: its position counts
  marker->transform()->SetLocalPosition({0, 0, -4});
  auto* hidden = Child(root, "hidden");
  hidden->transform()->SetLocalPosition({-30, 0, 0});
  Cube(hidden);
  hidden->SetActive(false);

  const engine::Bounds b = Q::CalcGamaObjectBoundsInWorld(root);
  EXPECT_EQ(b.min(), Vec3(9, -0.5f, -4));
  EXPECT_EQ(b.max(), Vec3(11, 6, 1));
  EXPECT_EQ(Q::CalcGamaObjectBoundsInWorld(hidden), engine::Bounds{});
  EXPECT_EQ(Q::CalcGamaObjectBoundsInWorld(nullptr), engine::Bounds{});
}

// Built-in templates are instantiated with their own local placement, or at a world placement.
TEST_F(SceneHelpers, InstantiatePrefabPlacesBuiltInTemplates) {
  engine::testing::TempFolder folder;
  engine::Folders::SetBuiltinResources(folder.path());
  std::ofstream(folder.path() / "star.template")
      << R"({"objects": [{"id": 1, "name": "star", "transform": {"position": [1, 2, 0]}}]})";
  std::ofstream(folder.path() / "words.txt") << "not a template";
  auto* parent = SceneObject::Create("parent");
  parent->transform()->SetPosition({10, 0, 0});

  SceneObject* plain = Q::InstantiatePrefab("star");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->transform()->position(), Vec3(1, 2, 0));
  SceneObject* under = Q::InstantiatePrefab("star", parent);
  ASSERT_TRUE(under);
  EXPECT_EQ(under->transform()->parent(), parent->transform());
  EXPECT_EQ(under->transform()->position(), Vec3(11, 2, 0));
  SceneObject* placed = Q::InstantiatePrefab("star", {0, 0, 7}, engine::Quat(1, 0, 0, 0), parent);
  ASSERT_TRUE(placed);
  EXPECT_EQ(placed->transform()->position(), Vec3(0, 0, 7));
  EXPECT_EQ(Q::InstantiatePrefab("missing"), nullptr);
  EXPECT_EQ(Q::InstantiatePrefab("words"), nullptr);
  EXPECT_EQ(Q::InstantiatePrefab("../star"), nullptr);
  engine::Folders::ResetForTests();
}

// Screen positions come from the camera given, else the main one; without either the zero
// vector and a log line.
TEST_F(SceneHelpers, ScreenPositionsAndDistances) {
  engine::Screen::SetSize(32, 32);
  auto* a = SceneObject::Create("a");
  a->transform()->SetPosition({0.5f, 0, 3});
  auto* b = SceneObject::Create("b");
  b->transform()->SetPosition({-0.5f, 0, 0});
  EXPECT_EQ(Q::QueryPositionInScreen(a), Vec3(0));
  EXPECT_TRUE(Logged("QueryPositionInScreen: no camera"));

  auto* camObj = SceneObject::Create("cam");
  camObj->SetTag(engine::Camera::kMainTag);
  camObj->transform()->SetPosition({0, 0, -10});
  auto* cam = camObj->AddComponent<engine::Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 1;
  EXPECT_EQ(Q::QueryPositionInScreen(a), Vec3(24, 16, 0));
  EXPECT_FLOAT_EQ(Q::QueryDistanceInScreen(a, b), 16);
  cam->orthographicSize = 2;
  EXPECT_EQ(Q::QueryPositionInScreen(a, cam), Vec3(20, 16, 0));
  EXPECT_EQ(Q::QueryPositionInScreen(nullptr), Vec3(0));
}

}  // namespace
}  // namespace mossbay
