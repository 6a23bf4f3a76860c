#include "src/bridge/scene/qz_utils_scene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/input/screen.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_types.h"
#include "engine/storage/folders.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/support/engine_fixture.h"

namespace {

namespace Q = mossbay::QZUtils;
using engine::SceneObject;

class SceneHelpers : public testing_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    engine::RegisterRendererTypes();
  }
  void TearDown() override {
    EngineTest::TearDown();
    engine::Folders::ResetForTests();
  }
  SceneObject* Child(SceneObject* parent, const char* name) {
    auto* o = SceneObject::Create(name);
    o->transform()->SetParent(parent->transform());
    return o;
  }
};

// Direct children are searched first in sibling order, then each child's tree in turn.
TEST_F(SceneHelpers, FindByNameDirectChildrenBeforeDeeperOnes) {
  auto* root = SceneObject::Create("Root");
  auto* a = Child(root, "A");
  auto* deep = Child(a, "Target");
  auto* b = Child(root, "B");
  auto* deeper = Child(Child(b, "C"), "Other");
  EXPECT_EQ(Q::FindGameObjectByName(root, "Target"), nullptr);
  EXPECT_EQ(Q::FindGameObjectByName(root, "B"), b);
  EXPECT_EQ(Q::FindGameObjectByNameInAllChildren(root, "Target"), deep);
  EXPECT_EQ(Q::FindGameObjectByNameInAllChildren(root, "Other"), deeper);
  auto* shallow = Child(root, "Target");
  EXPECT_EQ(Q::FindGameObjectByNameInAllChildren(root, "Target"), shallow);
  EXPECT_EQ(Q::FindGameObjectByName(nullptr, "A"), nullptr);
  EXPECT_EQ(Q::FindGameObjectByNameInAllChildren(nullptr, "A"), nullptr);
}

// AddChild resets the local placement and hands the parent's layer to the child alone.
TEST_F(SceneHelpers, AddChildResetsPlacementAndLayer) {
  auto* parent = SceneObject::Create("P");
  parent->SetLayer(5);
  parent->transform()->SetPosition({3, 0, 0});
  auto* child = SceneObject::Create("C");
  auto* grandchild = Child(child, "G");
  child->transform()->SetLocalScale({2, 2, 2});
  child->transform()->SetPosition({9, 9, 9});
  EXPECT_EQ(Q::AddChild(parent, child), child);
  EXPECT_EQ(child->transform()->parent(), parent->transform());
  EXPECT_EQ(child->transform()->position(), (engine::Vec3{3, 0, 0}));
  EXPECT_EQ(child->transform()->localScale(), engine::Vec3(1));
  EXPECT_EQ(child->layer(), 5);
  EXPECT_EQ(grandchild->layer(), 0);
  Q::AddChild(nullptr, child, true);
  EXPECT_EQ(child->transform()->parent(), nullptr);
  EXPECT_EQ(child->transform()->position(), engine::Vec3(0));
}

// Shaders change on every renderer with a material down the tree, inactive ones included.
TEST_F(SceneHelpers, SetShaderOverTheHierarchy) {
  auto* root = SceneObject::Create("Root");
  auto* hidden = Child(root, "Hidden");
  hidden->SetActive(false);
  std::vector<std::shared_ptr<engine::Material>> mats;
  for (SceneObject* o : {root, hidden, Child(hidden, "Deep")}) {
    mats.push_back(std::make_shared<engine::Material>("Builtin/Unlit Texture"));
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->SetMaterial(mats.back());
  }
  Child(root, "NoRenderer");
  Q::SetShader(root, "Builtin/Unlit Color");
  for (auto& m : mats) EXPECT_EQ(m->shader(), "Builtin/Unlit Color");
}

// World bounds come from the mesh through the object's transform; an inactive object gives
// empty bounds at the origin, one without a mesh empty bounds at its place.
TEST_F(SceneHelpers, WorldBoundsOfAnObject) {
  auto* o = SceneObject::Create("Box");
  o->transform()->SetPosition({10, 0, 0});
  o->transform()->SetLocalScale({2, 1, 1});
  EXPECT_EQ(Q::CalcGamaObjectBoundsInWorld(o), (engine::Bounds{{10, 0, 0}, {0, 0, 0}}));
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->SetVertices({{-1, -1, 0}, {1, 2, 0}});
  o->AddComponent<engine::MeshRenderer>()->SetMesh(mesh);
  EXPECT_EQ(Q::CalcGamaObjectBoundsInWorld(o), (engine::Bounds{{10, 0.5f, 0}, {2, 1.5f, 0}}));
  o->SetActive(false);
  EXPECT_EQ(Q::CalcGamaObjectBoundsInWorld(o), engine::Bounds{});
}

// Screen positions by the main camera (z dropped), and the screen distance of two objects.
TEST_F(SceneHelpers, ScreenPositionAndDistance) {
  engine::Screen::SetSize(200, 100);
  auto* a = SceneObject::Create("A");
  auto* b = SceneObject::Create("B");
  b->transform()->SetPosition({3, 4, 0});
  EXPECT_EQ(Q::QueryPositionInScreen(a), engine::Vec3(0));  // no main camera
  auto* eye = SceneObject::Create("Eye");
  eye->SetTag(engine::Camera::kMainTag);
  eye->transform()->SetPosition({0, 0, -10});
  auto* cam = eye->AddComponent<engine::Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 50;  // one unit per pixel
  EXPECT_EQ(Q::QueryPositionInScreen(a), (engine::Vec3{100, 50, 0}));
  EXPECT_NEAR(Q::QueryDistanceInScreen(a, b), 5, 1e-4);
}

// A built-in template instantiates under a parent, or at a world place; a missing one is null.
TEST_F(SceneHelpers, InstantiatePrefabFromBuiltinResources) {
  engine::testing::TempFolder temp;
  std::filesystem::create_directories(temp.path() / "ui");
  std::ofstream(temp.path() / "ui" / "Badge.template")
      << R"({"objects": [{"name": "Badge", "transform": {"type": "Transform",
             "position": [1, 0, 0]}}]})";
  engine::Folders::SetBuiltinResources(temp.path());
  auto* parent = SceneObject::Create("P");
  parent->transform()->SetPosition({0, 5, 0});
  SceneObject* under = Q::InstantiatePrefab("ui/Badge", parent);
  ASSERT_TRUE(under);
  EXPECT_EQ(under->transform()->parent(), parent->transform());
  EXPECT_EQ(under->transform()->position(), (engine::Vec3{1, 5, 0}));
  SceneObject* placed =
      Q::InstantiatePrefab("ui/Badge", {7, 7, 7}, engine::Quat(1, 0, 0, 0), nullptr);
  ASSERT_TRUE(placed);
  EXPECT_EQ(placed->transform()->position(), (engine::Vec3{7, 7, 7}));
  EXPECT_EQ(Q::InstantiatePrefab("ui/Missing"), nullptr);
}

}  // namespace
