#include <gtest/gtest.h>

#include <vector>

#include "engine/render/effect_shaders.h"
#include "engine/render/immediate.h"
#include "engine/render/plain_textures.h"
#include "engine/render/render_texture.h"
#include "engine/render/shader.h"
#include "tests/engine/render/render_fixture.h"

namespace {

using engine::Color32;
using engine::Immediate;
using engine::ImmediatePrimitive;
using engine::Material;
using engine::RenderTexture;

using ImmediateDrawing = render_test::RenderTest;

std::vector<Color32> Pixels(const RenderTexture& rt) {
  std::vector<Color32> out;
  EXPECT_TRUE(engine::ReadBack(rt, 0, 0, rt.width(), rt.height(), out));
  return out;
}

// A quad list in the 0..1 projection lands on exactly the pixels it covers of the active
// target, and the previous target and matrix come back after the pop.
TEST_F(ImmediateDrawing, QuadListInTheUnitProjectionCoversItsPixels) {
  auto rt = RenderTexture::Create(8, 8, 0);
  engine::ClearRenderTexture(rt.get(), {0, 0, 0, 0});
  Material m(engine::Shaders::kUnlitColor);
  m.SetMainColor({1, 0, 0, 1});
  RenderTexture::SetActive(rt.get());
  Immediate::PushMatrix();
  Immediate::LoadOrtho();
  ASSERT_TRUE(Immediate::SetPass(m));
  Immediate::Begin(ImmediatePrimitive::Quads);
  for (auto [x, y] : {std::pair{0.f, 0.f}, {0.5f, 0.f}, {0.5f, 0.25f}, {0.f, 0.25f}})
    Immediate::Vertex(x, y);
  Immediate::Vertex(0.9f, 0.9f);  // an incomplete quad is dropped
  Immediate::End();
  Immediate::PopMatrix();
  RenderTexture::SetActive(nullptr);
  EXPECT_EQ(Immediate::matrix(), engine::Mat4(1));
  const auto px = Pixels(*rt);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool in = x < 4 && y < 2;
      EXPECT_EQ(px[y * 8 + x], (in ? Color32{255, 0, 0, 255} : Color32{})) << x << "," << y;
    }
  log.lines.clear();
  Immediate::PopMatrix();
  EXPECT_TRUE(Logged("PopMatrix without PushMatrix"));
}

// A blit renders the material's main texture over the whole target; One and Zero as blend
// factors replace what was there, alpha included.
TEST_F(ImmediateDrawing, BlitThroughAMaterialReplacesWithOneZero) {
  auto src = render_test::SolidTexture(2, 2, {10, 20, 30, 40});
  auto rt = RenderTexture::Create(4, 4, 0);
  engine::ClearRenderTexture(rt.get(), {1, 1, 1, 1});
  Material m(engine::EffectShaderNames::kPaintCover);
  m.SetFloat("_BlendSrc", 1);
  m.SetFloat("_BlendDst", 0);
  engine::Blit(src, rt.get(), m);
  for (Color32 c : Pixels(*rt)) EXPECT_EQ(c, (Color32{10, 20, 30, 40}));
  EXPECT_EQ(RenderTexture::Active(), nullptr);
}

// The plain textures are one pixel of white, black and clear, shared.
TEST_F(ImmediateDrawing, PlainTexturesAreOnePixelEach) {
  EXPECT_EQ(engine::PlainTextures::White()->GetPixel(0, 0), (Color32{255, 255, 255, 255}));
  EXPECT_EQ(engine::PlainTextures::Black()->GetPixel(0, 0), (Color32{0, 0, 0, 255}));
  EXPECT_EQ(engine::PlainTextures::Clear()->GetPixel(0, 0), (Color32{0, 0, 0, 0}));
  EXPECT_EQ(engine::PlainTextures::White(), engine::PlainTextures::White());
}

// Every effect program compiles and links on the driver.
TEST_F(ImmediateDrawing, EffectProgramsCompile) {
  for (auto& [name, source] : engine::EffectShaders())
    EXPECT_TRUE(engine::Shaders::Find(name)) << name;
}

// A read back is clamped to the texture and refused when wholly outside.
TEST_F(ImmediateDrawing, ReadBackClampsToTheTexture) {
  auto rt = RenderTexture::Create(4, 4, 0);
  engine::ClearRenderTexture(rt.get(), {0, 1, 0, 1});
  std::vector<Color32> out;
  ASSERT_TRUE(engine::ReadBack(*rt, 2, 2, 8, 8, out));
  EXPECT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0], (Color32{0, 255, 0, 255}));
  EXPECT_FALSE(engine::ReadBack(*rt, 4, 0, 2, 2, out));
  EXPECT_TRUE(out.empty());
}

}  // namespace
