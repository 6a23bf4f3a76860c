#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/core/layers.h"
#include "engine/core/scene_object.h"
#include "engine/input/screen.h"
#include "engine/render/effect_shaders.h"
#include "engine/render/mesh_renderer.h"
#include "src/bridge/math/qz_utils_math.h"
#include "src/effects/sprite_sheet.h"
#include "src/effects/water.h"
#include "tests/src/effects/effects_fixture.h"

namespace {

using engine::Color32;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using mossbay::JXSpriteSheet;
using mossbay::ORVEL::Water;

class WaterTest : public effects_test::EffectsTest {
 public:
  Water* MakeWater(float direction = 0) {
    engine::Layers::SetName(4, "Water");
    auto* o = engine::SceneObject::Create("Pond");
    o->SetActive(false);
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->SetMaterial(std::make_shared<engine::Material>(engine::EffectShaderNames::kWater));
    auto* w = o->AddComponent<Water>();
    w->WaveDirection = direction;
    w->RenderTexturePrecision = 0.5f;
    o->SetActive(true);
    return w;
  }
};

// A 10 x 10 grid has 121 vertices and 600 indices, centred; the direction reaches the material
// as a tenth of its unit vector; the waves displace a point as the closed form says.
TEST_F(WaterTest, GridWaveSettingsAndOffsets) {
  Water* w = MakeWater(90);
  const auto& v = w->mesh()->vertices();
  ASSERT_EQ(v.size(), 121u);
  EXPECT_EQ(w->mesh()->triangles().size(), 600u);
  EXPECT_EQ(v.front(), Vec3(-5, 0, -5));
  EXPECT_EQ(v.back(), Vec3(5, 0, 5));
  EXPECT_EQ(w->sceneObject()->layer(), 4);
  const Vec4 ab = w->material()->GetVector("_GDirectionAB");
  EXPECT_NEAR(ab.x, 0.1f, 1e-6f);
  EXPECT_NEAR(ab.y, 0, 1e-6f);
  EXPECT_EQ(w->material()->GetVector("_GSteepness"), Vec4(10, 0, 0, 0));
  for (float t : {0.f, 0.5f, 2.f}) {
    const float phase = 1 * (0.1f * 3) + 1 * t;  // point (3, 0), frequency 1, speed 1
    const Vec3 got = w->WaveOffset({3, 0}, t);
    EXPECT_NEAR(got.y, 2 * std::sin(phase), 1e-5f) << t;
    EXPECT_NEAR(got.x, 10 * 2 * 0.1f * std::cos(phase), 1e-5f) << t;
    EXPECT_NEAR(got.z, 0, 1e-6f);
  }
}

// Drawn by the main camera, the water makes its refraction camera (found by name, the water
// layer left out) with a texture of the camera's size times the precision, made again when the
// screen is resized.
TEST_F(WaterTest, RefractionCameraFollowsTheMainCamera) {
  engine::Camera* main = OrthoCamera();
  main->sceneObject()->SetTag(engine::Camera::kMainTag);
  main->orthographicSize = 10;
  Water* w = MakeWater();
  w->sceneObject()->transform()->SetEulerAngles({-90, 0, 0});  // the grid faces the camera
  Frames(1);
  engine::Camera* cam = w->refractionCamera();
  ASSERT_TRUE(cam);
  EXPECT_EQ(cam->sceneObject()->name(), std::string("Pond") + Water::kCameraSuffix);
  EXPECT_EQ(cam->cullingMask & (1 << 4), 0);
  ASSERT_TRUE(cam->targetTexture);
  EXPECT_EQ(cam->targetTexture->width(), 16);
  EXPECT_EQ(w->material()->GetRenderTexture("_RefractionTex"), cam->targetTexture);
  std::weak_ptr<engine::RenderTexture> old = cam->targetTexture;
  engine::Screen::SetSize(64, 32);
  Frames(2);
  EXPECT_EQ(cam->targetTexture->width(), 32);
  EXPECT_TRUE(old.expired());
}

using SpriteSheetTest = effects_test::EffectsTest;

// A 512 x 256 sheet of 8 x 8 cuts into 64 x 32 frames in reading order from the top left; at
// 24 frames a second frame 0 shows again after 64/24 s; vertices bob by the table sine of
// their phase.
TEST_F(SpriteSheetTest, FramesInReadingOrderAndTheirTimes) {
  auto sheet = engine::Texture::Create(512, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 512; ++x)
      sheet->SetPixel(
          x, y, {static_cast<std::uint8_t>(x / 64), static_cast<std::uint8_t>(y / 32), 0, 255});
  auto* o = engine::SceneObject::Create("Sheet");
  auto* r = o->AddComponent<engine::MeshRenderer>();
  auto m = std::make_shared<engine::Material>(engine::EffectShaderNames::kSpriteSheet);
  m->SetMainTexture(sheet);
  r->SetMaterial(m);
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  r->SetMesh(mesh);
  auto* s = o->AddComponent<JXSpriteSheet>();
  s->SeedPhases(3);
  const float dt = 1.f / 24;
  Frames(1, dt);
  ASSERT_EQ(s->frames().size(), 64u);
  EXPECT_EQ(s->frames()[0]->width(), 64);
  EXPECT_EQ(s->frames()[0]->height(), 32);
  EXPECT_EQ(s->frames()[0]->GetPixel(0, 0), (Color32{0, 7, 0, 255}));   // top left
  EXPECT_EQ(s->frames()[9]->GetPixel(0, 0), (Color32{1, 6, 0, 255}));   // row 1, column 1
  EXPECT_EQ(s->frames()[63]->GetPixel(0, 0), (Color32{7, 0, 0, 255}));  // bottom right
  EXPECT_EQ(s->currentFrame(), 1);
  EXPECT_EQ(m->mainTexture(), s->frames()[1]);
  Frames(62, dt);
  EXPECT_EQ(s->currentFrame(), 63);
  Frames(1, dt);
  EXPECT_EQ(s->currentFrame(), 0);

  std::mt19937 rng(3);
  const float phase0 = std::uniform_real_distribution<float>(0, 360)(rng);
  EXPECT_NEAR(s->phases()[0], phase0 + 64 * dt, 1e-3f);
  const float last = phase0 + 63 * dt;  // the phase the last frame's height used
  EXPECT_NEAR(mesh->vertices()[0].y, 0.1f * mossbay::QZUtils::HighPerformanceSin(last), 1e-6f);
}

// Without a mesh renderer both errors are logged and nothing breaks.
TEST_F(SpriteSheetTest, MissingRendererIsLogged) {
  engine::SceneObject::Create("Bare")->AddComponent<JXSpriteSheet>();
  Frames(2);
  EXPECT_TRUE(Logged("Need a MeshRender and material!!!!"));
  EXPECT_TRUE(Logged("Need a mMeshFilter and mesh!!!!"));
}

}  // namespace
