#include <gtest/gtest.h>

#include <vector>

#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_types.h"
#include "src/bridge/qz_application.h"
#include "tests/src/bridge/capture/capture_fixture.h"

namespace mossbay::testing_capture {
namespace {

namespace Q = QZUtils;

// The application object drives the step after every frame, at a fixed frame time of 0.25 s.
class Watermark : public CaptureTest {
 public:
  static constexpr float kFrame = 0.25f;
  void SetUp() override {
    CaptureTest::SetUp();
    if (IsSkipped()) return;
    RegisterApplicationTypes();
    engine::SceneObject::Create("app")->AddComponent<QZApplication>();
    camera = MainCamera();
    camera->depth = 3;
    stamp = Quad("stamp", 16, 16, 16, 16, kBlue);
    stamp->SetActive(false);
  }
  // Appends and answers the frame numbers (from 1) in which the callback came.
  Q::EventAppendWatermarkOver Recorder(std::vector<int>* frames) {
    return [this, frames](std::shared_ptr<engine::Texture> t) {
      frames->push_back(frame);
      result = std::move(t);
    };
  }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      ++frame;
      Frames(1, kFrame);
    }
  }
  engine::Camera* camera = nullptr;
  engine::SceneObject* stamp = nullptr;
  std::shared_ptr<engine::Texture> result;
  int frame = 0;
};

// While the wait is 0 or more a step only counts the frame time down; the step after it runs
// out renders. The template is shown meanwhile, drawn into the screenshot, then hidden, and
// the camera gets its depth back.
TEST_F(Watermark, RendersTheTemplateIntoTheScreenshotOnceTheWaitRunsOut) {
  struct Case {
    float wait;
    int frame;
  };
  for (const Case c : {Case{0, 2}, Case{0.5f, 4}, Case{-1, 1}}) {
    SCOPED_TRACE(c.wait);
    auto shot = Q::CaptureScreen();
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->GetPixel(20, 20), kRed);
    std::vector<int> calls;
    frame = 0;
    Q::AppendWatermarkTemplate(stamp, Recorder(&calls), c.wait);
    EXPECT_TRUE(stamp->activeSelf());
    EXPECT_EQ(camera->depth, -10);
    Step(c.frame + 2);
    EXPECT_EQ(calls, std::vector<int>{c.frame});
    EXPECT_EQ(result, shot);
    EXPECT_EQ(shot->GetPixel(20, 20), kBlue);
    EXPECT_EQ(shot->GetPixel(4, 4), kRed);
    EXPECT_FALSE(stamp->activeSelf());
    EXPECT_EQ(camera->depth, 3);
    EXPECT_FALSE(Q::s_watermarkInfo.NeedAppendWatermark);
  }
}

// A second watermark before the first ran hides the first template; only the second
// callback comes, and the camera still ends at its own depth.
TEST_F(Watermark, ASecondWatermarkReplacesThePendingOne) {
  ASSERT_TRUE(Q::CaptureScreen());
  auto* other = Quad("other", 0, 0, 16, 16, kGreen);
  other->SetActive(false);
  std::vector<int> first, second;
  Q::AppendWatermarkTemplate(other, Recorder(&first), 0.5f);
  Step();
  Q::AppendWatermarkTemplate(stamp, Recorder(&second), 0, -20);
  EXPECT_FALSE(other->activeSelf());
  EXPECT_EQ(camera->depth, -20);
  Step(3);
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(second, std::vector<int>{3});
  EXPECT_EQ(camera->depth, 3);
  EXPECT_EQ(result->GetPixel(4, 4), kRed);
  EXPECT_EQ(result->GetPixel(20, 20), kBlue);
}

// A watermark whose camera went away, or whose screenshot was released, ends with a log line
// and no callback; without a capture nothing is pending at all.
TEST_F(Watermark, AWatermarkThatCannotRenderEndsWithALogLine) {
  std::vector<int> calls;
  Q::AppendWatermarkTemplate(stamp, Recorder(&calls));
  EXPECT_TRUE(Logged("Please use CaptureScreen before call me!"));
  EXPECT_FALSE(Q::s_watermarkInfo.NeedAppendWatermark);
  EXPECT_FALSE(stamp->activeSelf());

  ASSERT_TRUE(Q::CaptureScreen());
  Q::AppendWatermarkTemplate(stamp, Recorder(&calls), 0);
  Q::ReleaseLastScreenshot();
  Step(3);
  EXPECT_TRUE(Logged("the screenshot was released before the watermark"));
  EXPECT_EQ(camera->depth, 3);
  EXPECT_FALSE(stamp->activeSelf());

  ASSERT_TRUE(Q::CaptureScreen());
  Q::AppendWatermarkTemplate(stamp, Recorder(&calls), 0);
  engine::Destroy(camera->sceneObject());
  Step(3);
  EXPECT_TRUE(Logged("AppendWatermarkTemplate: not found the mainCamera."));
  EXPECT_FALSE(stamp->activeSelf());
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(Q::s_watermarkInfo.NeedAppendWatermark);
}

// The frame's own duration counts, so a paused game still gets its watermark.
TEST_F(Watermark, TheWaitRunsInRealFrameTime) {
  ASSERT_TRUE(Q::CaptureScreen());
  engine::Time::SetTimeScale(0);
  std::vector<int> calls;
  Q::AppendWatermarkTemplate(stamp, Recorder(&calls), 0.5f);
  Step(4);
  EXPECT_EQ(calls, std::vector<int>{4});
}

// The template's "Texture" descendant answers the component; a template without one is
// logged.
TEST_F(Watermark, TemplateTextureIsTheComponentOfItsTextureDescendant) {
  auto* art = Quad("Texture", 0, 0, 2, 2, kGreen);
  auto* frameObj = engine::SceneObject::Create("frame");
  frameObj->transform()->SetParent(stamp->transform());
  art->transform()->SetParent(frameObj->transform());
  EXPECT_EQ(Q::GetWatermarkTemplateTexture<engine::SpriteRenderer>(stamp),
            art->GetComponent<engine::SpriteRenderer>());
  EXPECT_EQ(Q::GetWatermarkTemplateTexture<engine::SpriteRenderer>(frameObj),
            art->GetComponent<engine::SpriteRenderer>());
  EXPECT_FALSE(Q::GetWatermarkTemplateTexture<engine::Camera>(stamp));
  EXPECT_TRUE(Logged("Error Watermark Template!"));
  EXPECT_FALSE(Q::GetWatermarkTemplateTexture<engine::SpriteRenderer>(nullptr));
}

// Without a type the template's picture is its first direct child with a UI image or raw image.
TEST_F(Watermark, TemplatePictureIsTheFirstChildWithAUiImage) {
  engine::RegisterUiTypes();
  auto* frameObj = engine::SceneObject::CreateUi("frame");
  frameObj->transform()->SetParent(stamp->transform());
  auto* raw = engine::SceneObject::CreateUi("raw");
  raw->AddComponent<engine::RawImage>();
  raw->transform()->SetParent(stamp->transform());
  auto* img = engine::SceneObject::CreateUi("img");
  img->AddComponent<engine::Image>();
  img->transform()->SetParent(stamp->transform());
  EXPECT_EQ(Q::GetWatermarkTemplateTexture(stamp), raw);
  EXPECT_EQ(Q::GetWatermarkTemplateTexture(frameObj), nullptr);
  EXPECT_EQ(Q::GetWatermarkTemplateTexture(nullptr), nullptr);
}

}  // namespace
}  // namespace mossbay::testing_capture
