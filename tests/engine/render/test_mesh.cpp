#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "tests/engine/render/render_fixture.h"

namespace {

using engine::Color32;
using engine::Mesh;
using engine::Vec3;
using render_test::Near;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlack{0, 0, 0, 255};

std::shared_ptr<Mesh> FourVertices() {
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
  return mesh;
}

// Index lists are checked against the vertex count; a refused list leaves the mesh as it was.
TEST(MeshIndices, OutOfRangeAndMalformedListsAreRefused) {
  testing_support::LogCapture log;
  struct Case {
    std::vector<int> indices;
    int subMesh;
    bool ok;
  };
  const std::vector<Case> cases = {
      {{0, 1, 2}, 0, true},  {{0, 1, 4}, 0, false},  {{0, -1, 2}, 0, false}, {{0, 1}, 0, false},
      {{0, 1, 2}, 1, false}, {{0, 1, 2}, -1, false}, {{}, 0, true},
  };
  for (const Case& c : cases) {
    auto mesh = FourVertices();
    ASSERT_TRUE(mesh->SetTriangles({2, 3, 0}));
    log.lines.clear();
    EXPECT_EQ(mesh->SetTriangles(c.indices, c.subMesh), c.ok);
    EXPECT_EQ(log.lines.empty(), c.ok);
    if (!c.ok) {
      EXPECT_EQ(mesh->GetTriangles(0), (std::vector<std::uint32_t>{2, 3, 0}));
    }
  }
  auto mesh = FourVertices();
  EXPECT_FALSE(mesh->SetColors({{1, 0, 0, 1}}));  // one colour for four vertices
  EXPECT_TRUE(mesh->SetUv({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
}

// Bounds follow the vertices, and a renderer's bounds follow its transform.
TEST(MeshIndices, BoundsFollowVertices) {
  Mesh mesh;
  mesh.SetVertices({{-1, 0, 2}, {3, 4, 2}, {0, -2, 6}});
  EXPECT_EQ(mesh.bounds(), (engine::Bounds{{1, 1, 4}, {2, 3, 2}}));
  engine::Bounds b{{0, 0, 0}, {1, 1, 0}};
  const auto moved = b.Transformed(glm::scale(glm::translate(engine::Mat4(1), {5, 0, 0}), Vec3(2)));
  EXPECT_EQ(moved, (engine::Bounds{{5, 0, 0}, {2, 2, 0}}));
}

class Meshes : public render_test::RenderTest {
 public:
  engine::MeshRenderer* Draw(std::shared_ptr<Mesh> mesh,
                             std::vector<std::shared_ptr<engine::Material>> materials) {
    auto* r = engine::SceneObject::Create("Mesh")->AddComponent<engine::MeshRenderer>();
    r->SetMesh(std::move(mesh));
    r->SetMaterials(std::move(materials));
    return r;
  }
  static std::shared_ptr<engine::Material> Unlit(engine::Color c) {
    auto m = std::make_shared<engine::Material>(engine::Shaders::kUnlitColor);
    m->SetMainColor(c);
    return m;
  }
};

// Each sub-mesh draws with its own material; vertex colours reach the vertex-colour program.
TEST_F(Meshes, SubMeshesDrawWithTheirMaterialsAndVertexColours) {
  OrthoCamera();
  auto mesh = FourVertices();
  mesh->SetSubMeshCount(2);
  ASSERT_TRUE(mesh->SetTriangles({0, 1, 2}, 0));  // lower right half
  ASSERT_TRUE(mesh->SetTriangles({0, 2, 3}, 1));  // upper left half
  auto* r = Draw(mesh, {Unlit({1, 0, 0, 1}), Unlit({0, 1, 0, 1})});
  auto shot = Frame();
  EXPECT_TRUE(Near(shot->GetPixel(28, 4), kRed));
  EXPECT_TRUE(Near(shot->GetPixel(4, 28), kGreen));

  mesh->SetColors({{1, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 1, 0, 1}});
  r->SetMaterials({std::make_shared<engine::Material>(engine::Shaders::kVertexColor)});
  shot = Frame();
  EXPECT_TRUE(Near(shot->GetPixel(16, 0), kRed, 10));
  EXPECT_TRUE(Near(shot->GetPixel(16, 31), kGreen, 10));
  EXPECT_TRUE(Near(shot->GetPixel(16, 16), {128, 128, 0, 255}, 10));
}

// Opaque meshes hide what lies behind them by depth, whatever order they were added in.
TEST_F(Meshes, DepthHidesFartherOpaqueMeshes) {
  OrthoCamera();
  for (bool nearFirst : {true, false}) {
    std::vector<engine::SceneObject*> made;
    for (int i = 0; i < 2; ++i) {
      const bool isNear = (i == 0) == nearFirst;
      auto mesh = FourVertices();
      mesh->SetTriangles({0, 1, 2, 0, 2, 3});
      auto* r = Draw(mesh, {Unlit(isNear ? engine::Color{1, 0, 0, 1} : engine::Color{0, 1, 0, 1})});
      r->transform()->SetPosition({0, 0, isNear ? 1.f : 5.f});
      made.push_back(r->sceneObject());
    }
    EXPECT_TRUE(Near(Frame()->GetPixel(16, 16), kRed)) << nearFirst;
    for (auto* o : made) engine::DestroyNow(o);
  }
}

// A mesh whose vertices were cut below its indices is refused at draw time with one log line.
TEST_F(Meshes, IndicesLeftPastTheVerticesAreNotDrawn) {
  OrthoCamera();
  auto mesh = FourVertices();
  ASSERT_TRUE(mesh->SetTriangles({0, 1, 2, 0, 2, 3}));
  Draw(mesh, {Unlit({1, 0, 0, 1})});
  EXPECT_TRUE(Near(Frame()->GetPixel(16, 16), kRed));
  mesh->SetVertices({{-1, -1, 0}, {1, -1, 0}});
  auto shot = Frame();
  Frames(2);
  EXPECT_TRUE(Near(shot->GetPixel(16, 16), kBlack));
  EXPECT_EQ(CountLogged("do not match the 2 vertices"), 1);
}

// A line draws a ribbon of its width across the view, its colour blending from start to end.
TEST_F(Meshes, LineRendererDrawsARibbon) {
  OrthoCamera();
  auto* line = engine::SceneObject::Create("Line")->AddComponent<engine::LineRenderer>();
  line->SetPositions({{-1, 0, 0}, {1, 0, 0}});
  line->startWidth = line->endWidth = 0.25f;  // 4 pixels
  line->startColor = {1, 0, 0, 1};
  line->endColor = {0, 1, 0, 1};
  auto shot = Frame();
  EXPECT_TRUE(Near(shot->GetPixel(0, 15), kRed, 12));
  EXPECT_TRUE(Near(shot->GetPixel(31, 16), kGreen, 12));
  EXPECT_TRUE(Near(shot->GetPixel(16, 17), {128, 128, 0, 255}, 12));
  EXPECT_TRUE(Near(shot->GetPixel(16, 19), kBlack));
  EXPECT_TRUE(Near(shot->GetPixel(16, 12), kBlack));
}

}  // namespace
