#include <gtest/gtest.h>

#include <climits>
#include <optional>

#include "tests/src/bridge/capture/capture_fixture.h"

namespace mossbay::testing_capture {
namespace {

namespace Q = QZUtils;

class Capture : public CaptureTest {};

// A capture holds the main camera's picture pixel for pixel; a second one at the same size
// reuses both the render texture and the texture.
TEST_F(Capture, CaptureHoldsTheCameraPictureAndReusesItsTextures) {
  MainCamera();
  Quad("green", 0, 0, 16, 16, kGreen);
  auto shot = Q::CaptureScreen();
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width(), kSize);
  EXPECT_EQ(shot->height(), kSize);
  EXPECT_EQ(shot->GetPixel(0, 0), kGreen);
  EXPECT_EQ(shot->GetPixel(15, 15), kGreen);
  EXPECT_EQ(shot->GetPixel(16, 15), kRed);
  EXPECT_EQ(shot->GetPixel(31, 31), kRed);
  EXPECT_EQ(Q::GetLastScreenshotTexture2D(), shot);

  auto* render = Q::s_lastCSRender.get();
  auto again = Q::CaptureScreen();
  EXPECT_EQ(again, shot);
  EXPECT_EQ(Q::s_lastCSRender.get(), render);
}

// Transparent captures keep the alpha the camera rendered, whatever the previous capture was;
// opaque ones read every pixel as opaque.
TEST_F(Capture, TransparencyIsKeptOnlyWhenAsked) {
  MainCamera({1, 0, 0, 0});
  Quad("green", 0, 0, 16, 16, kGreen);
  auto opaque = Q::CaptureScreen(false);
  EXPECT_EQ(opaque->GetPixel(20, 20), kRed);
  auto clear = Q::CaptureScreen(true);
  EXPECT_EQ(clear, opaque);
  EXPECT_EQ(clear->GetPixel(20, 20).a, 0);
  EXPECT_EQ(clear->GetPixel(4, 4), kGreen);
}

// A culling mask applies to the capture only; the camera's own mask and target come back.
TEST_F(Capture, CullingMaskAppliesToTheCaptureAlone) {
  auto* cam = MainCamera();
  cam->cullingMask = 0x0F;
  Quad("green", 0, 0, 16, 16, kGreen)->SetLayer(3);
  auto own = engine::RenderTexture::Create(8, 8);
  cam->targetTexture = own;
  EXPECT_EQ(Q::CaptureScreen(cam, false, ~(1 << 3))->GetPixel(4, 4), kRed);
  EXPECT_EQ(cam->cullingMask, 0x0F);
  EXPECT_EQ(cam->targetTexture, own);
  EXPECT_EQ(Q::CaptureScreen(cam)->GetPixel(4, 4), kGreen);
}

// After the screen changes size the next capture is of the new size, render texture included.
TEST_F(Capture, TheRenderTextureFollowsTheScreenSize) {
  MainCamera();
  ASSERT_TRUE(Q::CaptureScreen());
  engine::Screen::SetSize(48, 20);
  auto shot = Q::CaptureScreen();
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width(), 48);
  EXPECT_EQ(shot->height(), 20);
  EXPECT_EQ(Q::s_lastCSRender->width(), 48);
  EXPECT_EQ(Q::s_lastCSRender->height(), 20);
}

// Without a main camera, or before any capture, nothing is made and a line says why.
TEST_F(Capture, MissingCameraOrCaptureIsLogged) {
  EXPECT_FALSE(Q::CaptureScreen());
  EXPECT_TRUE(Logged("QZUtils CaptureScreen: not found the mainCamera."));
  EXPECT_FALSE(Q::ClipCaptureScreenTexture(0, 0, 4, 4));
  EXPECT_TRUE(Logged("Please use CaptureScreen before call me!"));
}

struct ClipCase {
  int x, y, w, h;
  std::optional<std::pair<int, int>> size;  // none: refused
  Color32 lowerLeft{};
};

// A clip is the region of the last capture (not a new render), clamped to it; a region that
// misses the capture is refused and the last screenshot stays.
TEST_F(Capture, ClipsAreClampedToTheCaptureOrRefused) {
  MainCamera();
  auto* quad = Quad("green", 0, 0, 16, 16, kGreen);
  const ClipCase cases[] = {
      {8, 8, 16, 16, std::pair{16, 16}, kGreen},
      {16, 0, 4, 4, std::pair{4, 4}, kRed},
      {-4, -4, 8, 8, std::pair{4, 4}, kGreen},
      {28, 28, 10, 10, std::pair{4, 4}, kRed},
      {0, 0, INT_MAX, INT_MAX, std::pair{32, 32}, kGreen},
      {40, 0, 4, 4, std::nullopt},
      {0, 0, 0, 5, std::nullopt},
      {5, 5, -3, 4, std::nullopt},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, std::nullopt},
  };
  for (const ClipCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << "," << c.w << "," << c.h);
    quad->SetActive(true);
    ASSERT_TRUE(Q::CaptureScreen());
    quad->SetActive(false);  // a clip that rendered again would miss it
    auto before = Q::GetLastScreenshotTexture2D();
    auto clip = Q::ClipCaptureScreenTexture(c.x, c.y, c.w, c.h);
    if (!c.size) {
      EXPECT_FALSE(clip);
      EXPECT_EQ(Q::GetLastScreenshotTexture2D(), before);
      EXPECT_TRUE(Logged("lies outside the capture"));
    } else {
      ASSERT_TRUE(clip);
      EXPECT_EQ(clip->width(), c.size->first);
      EXPECT_EQ(clip->height(), c.size->second);
      EXPECT_EQ(clip->GetPixel(0, 0), c.lowerLeft);
      EXPECT_EQ(Q::GetLastScreenshotTexture2D(), clip);
    }
  }
}

// A clip of a transparent capture keeps alpha only when it asks for it.
TEST_F(Capture, ClipKeepsAlphaWhenAsked) {
  MainCamera({1, 0, 0, 0});
  ASSERT_TRUE(Q::CaptureScreen(true));
  EXPECT_EQ(Q::ClipCaptureScreenTexture(0, 0, 2, 2, true)->GetPixel(0, 0).a, 0);
  EXPECT_EQ(Q::ClipCaptureScreenTexture(0, 0, 2, 2, false)->GetPixel(0, 0).a, 255);
}

// Releasing drops both textures; a clip then asks for a capture first.
TEST_F(Capture, ReleaseDropsTheScreenshot) {
  MainCamera();
  ASSERT_TRUE(Q::CaptureScreen());
  Q::ReleaseLastScreenshot();
  EXPECT_FALSE(Q::s_lastCSRender);
  EXPECT_FALSE(Q::GetLastScreenshotTexture2D());
  EXPECT_FALSE(Q::ClipCaptureScreenTexture(0, 0, 4, 4));
}

}  // namespace
}  // namespace mossbay::testing_capture
