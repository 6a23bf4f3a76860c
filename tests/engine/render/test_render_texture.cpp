#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/render/gpu_textures.h"
#include "engine/render/sprite_renderer.h"
#include "tests/engine/render/render_fixture.h"

namespace {

using engine::Color32;
using engine::RenderTexture;
using engine::Texture;
using render_test::Near;
using render_test::SolidTexture;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kWhite{255, 255, 255, 255};

using RenderTextures = render_test::RenderTest;

// Sizes outside 1 to the bound are refused with a log line, never handed to the driver.
TEST_F(RenderTextures, SizesOutsideTheBoundAreRefused) {
  const int bound = RenderTexture::MaxDimension();
  EXPECT_LE(bound, Texture::kMaxDimension);
  struct Case {
    int w, h;
  };
  for (Case c : {Case{0, 4}, Case{4, -1}, Case{bound + 1, 4}, Case{4, bound + 1}}) {
    log.lines.clear();
    EXPECT_FALSE(RenderTexture::Create(c.w, c.h)) << c.w << "x" << c.h;
    EXPECT_TRUE(Logged("is outside 1..")) << c.w << "x" << c.h;
  }
  EXPECT_TRUE(RenderTexture::Create(1, 1, 0));
}

// Temporary render textures come back from the pool by size and depth, and are freed after
// lying unused for a while.
TEST_F(RenderTextures, TemporaryPoolReusesBySizeAndTrims) {
  auto a = RenderTexture::GetTemporary(16, 16);
  RenderTexture* first = a.get();
  RenderTexture::ReleaseTemporary(a);
  RenderTexture::ReleaseTemporary(a);  // twice is once
  EXPECT_EQ(RenderTexture::PooledCount(), 1);
  EXPECT_NE(RenderTexture::GetTemporary(16, 8).get(), first);
  auto again = RenderTexture::GetTemporary(16, 16);
  EXPECT_EQ(again.get(), first);
  EXPECT_EQ(RenderTexture::PooledCount(), 0);
  RenderTexture::ReleaseTemporary(again);
  again.reset();
  Frames(40);
  EXPECT_EQ(RenderTexture::PooledCount(), 0);
}

// ReadPixels copies from the active target (the screen when none) into the texture's CPU
// pixels; the source is clamped to the target and a rectangle wholly outside is refused.
TEST_F(RenderTextures, ReadPixelsFromTheActiveTargetClamped) {
  OrthoCamera({1, 0, 0, 1});
  auto target = RenderTexture::Create(4, 4);
  auto* cam = OrthoCamera({0, 0, 1, 1}, 1);
  cam->targetTexture = target;
  Frames(1);
  struct Case {
    engine::Rect source;
    int dx, dy;
    bool ok;
    Color32 at00, at33;  // of the destination afterwards
  };
  const Color32 none{};
  const std::vector<Case> cases = {
      {{0, 0, 4, 4}, 0, 0, true, kRed, kRed},
      {{30, 30, 8, 8}, 0, 0, true, kRed, none},  // only 2 x 2 of it lies on the screen
      {{0, 0, 4, 4}, 2, 2, true, none, kRed},    // the copy is cut at the texture's edge
      {{40, 40, 4, 4}, 0, 0, false, none, none},
      {{0, 0, 4, 4}, 4, 0, false, none, none},
  };
  for (const Case& c : cases) {
    auto into = Texture::Create(4, 4);
    EXPECT_EQ(RenderTexture::ReadPixels(*into, c.source, c.dx, c.dy), c.ok);
    EXPECT_EQ(into->GetPixel(0, 0), c.at00);
    EXPECT_EQ(into->GetPixel(3, 3), c.at33);
  }
  RenderTexture::SetActive(target.get());
  auto into = Texture::Create(4, 4);
  ASSERT_TRUE(RenderTexture::ReadPixels(*into, {0, 0, 4, 4}));
  EXPECT_TRUE(Near(into->GetPixel(2, 2), {0, 0, 255, 255}));
  target.reset();  // the active target is gone: reads go to the screen again
  cam->targetTexture.reset();
  EXPECT_EQ(RenderTexture::Active(), nullptr);
}

// The GPU copy of a texture follows changes of its pixels, and goes once the texture does.
TEST_F(RenderTextures, GpuCopyFollowsPixelChangesAndIsSwept) {
  OrthoCamera();
  auto tex = SolidTexture(1, 1, kRed);
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->texture = tex;
  sprite->rect = {0, 0, 1, 1};
  sprite->pixelsPerUnit = 1;
  auto* o = engine::SceneObject::Create("S");
  o->AddComponent<engine::SpriteRenderer>()->SetSprite(sprite);
  EXPECT_TRUE(Near(Frame()->GetPixel(16, 16), kRed));
  const int copies = engine::gpu::TextureCount();
  tex->SetPixel(0, 0, kWhite);
  EXPECT_TRUE(Near(Frame()->GetPixel(16, 16), kWhite));
  engine::DestroyNow(o);
  sprite.reset();
  tex.reset();
  Frames(1);
  EXPECT_LT(engine::gpu::TextureCount(), copies);
}

// PNG keeps every pixel and its alpha; JPEG comes back close, without alpha.
TEST_F(RenderTextures, PngAndJpegEncodingDecodeBack) {
  auto tex = Texture::Create(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      tex->SetPixel(x, y, {200, 100, 50, static_cast<std::uint8_t>(x * 30)});
  std::string error;
  auto png = Texture::Decode(tex->EncodeToPNG(), &error);
  ASSERT_TRUE(png) << error;
  EXPECT_EQ(png->pixels(), tex->pixels());
  auto jpg = Texture::Decode(tex->EncodeToJPG(90), &error);
  ASSERT_TRUE(jpg) << error;
  EXPECT_TRUE(Near(jpg->GetPixel(3, 3), {200, 100, 50, 255}, 8));
}

// A screenshot request writes that frame's screen as a PNG, and a past frame is refused.
TEST_F(RenderTextures, ScreenshotOfAChosenFrame) {
  auto* cam = OrthoCamera({1, 0, 0, 1});
  const auto file = std::filesystem::path(::testing::TempDir()) / "render_frame2.png";
  std::filesystem::remove(file);
  ASSERT_TRUE(engine::FrameRenderer::RequestScreenshot(2, file));
  Frames(1);
  cam->backgroundColor = {0, 1, 0, 1};
  Frames(1);
  cam->backgroundColor = {0, 0, 1, 1};
  Frames(1);
  EXPECT_FALSE(engine::FrameRenderer::RequestScreenshot(3, file));
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  auto shot = Texture::Decode(bytes, &error);
  ASSERT_TRUE(shot) << error;
  EXPECT_EQ(shot->width(), render_test::kSize);
  EXPECT_TRUE(Near(shot->GetPixel(5, 5), {0, 255, 0, 255}));
}

// The screen surface follows a change of the screen size.
TEST_F(RenderTextures, ScreenSurfaceFollowsTheScreenSize) {
  OrthoCamera({1, 0, 0, 1});
  engine::Screen::SetSize(20, 10);
  auto shot = Frame();
  EXPECT_EQ(shot->width(), 20);
  EXPECT_EQ(shot->height(), 10);
  EXPECT_TRUE(Near(shot->GetPixel(19, 9), kRed));
}

}  // namespace
