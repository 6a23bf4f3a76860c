#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_context.h"
#include "engine/render/render_types.h"
#include "tests/src/scripting/api/script_fixture.h"

namespace scriptapitest {
namespace {

class RenderApiTest : public ScriptTest {
 public:
  void SetUp() override {
    ScriptTest::SetUp();
    engine::RegisterRendererTypes();
    engine::Screen::SetSize(32, 32);
  }
  double Number(const char* name) { return std::get<double>(Global(name)); }
};

// Scripts reach the main camera, set it up, convert between screen and world (rays and bounds
// cross as tables), read a renderer's bounds and use the scene helpers.
TEST_F(RenderApiTest, CameraConversionsAndRays) {
  auto* eye = engine::SceneObject::Create("Eye");
  eye->SetTag(engine::Camera::kMainTag);
  eye->AddComponent<engine::Camera>();
  Run(R"(
    local cam = Camera.Main()
    cam.orthographic = true
    cam.orthographicSize = 1
    cam.transform.position = {x = 0, y = 0, z = -10}
    local s = cam:WorldToScreenPoint({x = 0.5, y = -1, z = 0})
    sx, sy, sz = s.x, s.y, s.z
    local back = cam:ScreenToWorldPoint(s)
    bx = back.x
    local ray = cam:ScreenPointToRay({x = 16, y = 16, z = 0})
    rz, dz = ray.origin.z, ray.direction.z
    local o = SceneObject.Create("Mesh")
    local r = o:AddComponent("MeshRenderer")
    local m = Mesh.Create()
    m.vertices = {{x = -1, y = 0, z = 0}, {x = 3, y = 2, z = 0}, {x = 0, y = 1, z = 0}}
    m.triangles = {0, 1, 2}
    r.mesh = m
    ex = r.bounds.extents.x
    bad = m:SetTriangles({0, 1, 7}, 0)
    count = #m.triangles
    local root = SceneObject.Create("Root")
    QZUtils.AddChild(root, o)
    found = QZUtils.FindGameObjectByNameInAllChildren(root, "Mesh") == o
    wx = QZUtils.CalcGamaObjectBoundsInWorld(o).center.x
    px = QZUtils.QueryPositionInScreen(root).x)");
  EXPECT_DOUBLE_EQ(Number("sx"), 24);
  EXPECT_DOUBLE_EQ(Number("sy"), 0);
  EXPECT_DOUBLE_EQ(Number("sz"), 10);
  EXPECT_NEAR(Number("bx"), 0.5, 1e-5);
  EXPECT_NEAR(Number("rz"), -9.7, 1e-4);
  EXPECT_DOUBLE_EQ(Number("dz"), 1);
  EXPECT_DOUBLE_EQ(Number("ex"), 2);
  EXPECT_EQ(std::get<bool>(Global("bad")), false);
  EXPECT_EQ(std::get<std::int64_t>(Global("count")), 3);
  EXPECT_EQ(std::get<bool>(Global("found")), true);
  EXPECT_DOUBLE_EQ(Number("wx"), 1);
  EXPECT_DOUBLE_EQ(Number("px"), 16);
}

// Scripts make materials and render textures, render a camera into one and read it back; an
// out-of-range setting is a script error.
TEST_F(RenderApiTest, MaterialsAndRenderTextures) {
  if (!engine::RenderContext::Acquire()) GTEST_SKIP() << engine::RenderContext::FailureReason();
  Run(R"(
    local m = Material.Create("Builtin/Unlit Color")
    m:SetColor("_Color", {r = 0, g = 1, b = 0, a = 1})
    m:SetFloat("_Level", 0.5)
    level = m:GetFloat("_Level")
    has = m:HasProperty("_Color")
    local eye = SceneObject.Create("Eye")
    eye.transform.position = {x = 0, y = 0, z = -10}
    cam = eye:AddComponent("Camera")
    cam.orthographic = true
    cam.backgroundColor = {r = 1, g = 0, b = 0, a = 1}
    cam.targetTexture = RenderTexture.GetTemporary(8, 8)
    cam.enabled = false
    cam:Render()
    RenderTexture.SetActive(cam.targetTexture)
    width = cam.targetTexture.width
    SortingLayers.Define({"Back", "Front"})
    front = SortingLayers.OrderOf("Front"))");
  EXPECT_DOUBLE_EQ(Number("level"), 0.5);
  EXPECT_EQ(std::get<bool>(Global("has")), true);
  EXPECT_EQ(std::get<std::int64_t>(Global("width")), 8);
  EXPECT_EQ(std::get<std::int64_t>(Global("front")), 2);
  ASSERT_TRUE(engine::RenderTexture::Active());
  auto read = engine::RenderTexture::Active()->ToTexture();
  EXPECT_EQ(read->GetPixel(3, 3), (engine::Color32{255, 0, 0, 255}));
  engine::RenderTexture::SetActive(nullptr);

  // The capture: a screenshot with the main camera, a clip of it, and a watermark callback.
  Run(R"(
    cam.enabled = true
    cam.targetTexture = nil
    cam.sceneObject.tag = "Main"
    local shot = QZUtils.CaptureScreen()
    shotWidth = shot.width
    clipWidth = QZUtils.ClipCaptureScreenTexture(0, 0, 5, 3).width
    QZUtils.AppendWatermarkTemplate(nil, function(t) marked = t.width end, 0))");
  for (int i = 0; i < 2; ++i) {
    Frames(1);
    Run("QZUtils.LateUpdate()");
  }
  EXPECT_EQ(std::get<std::int64_t>(Global("shotWidth")), 32);
  EXPECT_EQ(std::get<std::int64_t>(Global("clipWidth")), 5);
  // The clip became the last screenshot, so the watermark stamps the clip.
  EXPECT_EQ(std::get<std::int64_t>(Global("marked")), 5);

  engine::LuaResult bad = lua->Run("cam.clearFlags = 7", "=bad");
  EXPECT_FALSE(bad.ok);
  EXPECT_NE(bad.error.find("clearFlags must be"), std::string::npos) << bad.error;
}

// Scripts make a filled texture and a sprite of it, which draws in its colour; a texture past
// the size bound is nil, and a sprite needs a texture and a positive scale.
TEST_F(RenderApiTest, FilledTextureAsSprite) {
  if (!engine::RenderContext::Acquire()) GTEST_SKIP() << engine::RenderContext::FailureReason();
  Run(R"(
    local tex = Texture.Create(2, 2, {r = 0, g = 0, b = 1, a = 1})
    corner = tex:GetPixel(1, 1).b
    tooBig = Texture.Create(9000, 4) == nil
    local sprite = Sprite.Create(tex, 1)
    spriteWidth = sprite.rect.width
    local piece = SceneObject.Create("Piece")
    piece:AddComponent("SpriteRenderer").sprite = sprite
    local eye = SceneObject.Create("Eye")
    eye.transform.position = {x = 0, y = 0, z = -10}
    local cam = eye:AddComponent("Camera")
    cam.orthographic = true
    cam.orthographicSize = 1
    cam.backgroundColor = {r = 1, g = 0, b = 0, a = 1}
    cam.targetTexture = RenderTexture.GetTemporary(8, 8)
    cam.enabled = false
    cam:Render()
    RenderTexture.SetActive(cam.targetTexture))");
  EXPECT_DOUBLE_EQ(Number("corner"), 1);
  EXPECT_EQ(std::get<bool>(Global("tooBig")), true);
  EXPECT_DOUBLE_EQ(Number("spriteWidth"), 2);
  ASSERT_TRUE(engine::RenderTexture::Active());
  auto read = engine::RenderTexture::Active()->ToTexture();
  EXPECT_EQ(read->GetPixel(4, 4), (engine::Color32{0, 0, 255, 255}));
  engine::RenderTexture::SetActive(nullptr);

  for (const char* bad : {"Sprite.Create(nil)", "Sprite.Create(Texture.Create(2, 2), 0)"}) {
    EXPECT_FALSE(lua->Run(bad, "=bad").ok) << bad;
  }
}

}  // namespace
}  // namespace scriptapitest
