#include "src/bridge/capture/qz_utils_capture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/input/screen.h"
#include "engine/render/render_context.h"
#include "engine/render/render_types.h"
#include "engine/render/sprite_renderer.h"
#include "engine/storage/folders.h"
#include "src/bridge/qz_action_codes.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/support/bridge_fixture.h"

namespace {

namespace Q = mossbay::QZUtils;
namespace fs = std::filesystem;
using engine::Color32;
using engine::JavaArgs;
using engine::SceneObject;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class Capture : public testing_support::BridgeTest {
 public:
  void SetUp() override {
    BridgeTest::SetUp();
    if (!engine::RenderContext::Acquire()) GTEST_SKIP() << engine::RenderContext::FailureReason();
    engine::RegisterRendererTypes();
    engine::Screen::SetSize(16, 16);
    fs::create_directories(temp.path() / "data");
    fs::create_directories(temp.path() / "tmp");
    fs::create_directories(temp.path() / "album");
    engine::Folders::SetPersistentData(temp.path() / "data");
    device->SetAnswer(Q::ACTION_RETSTR_TEMPORARY_PATH, (temp.path() / "tmp").string());
    device->SetAnswer(Q::ACTION_RETSTR_GET_ALBUM_PATH, (temp.path() / "album").string());
    auto* eye = SceneObject::Create("Eye");
    eye->SetTag(engine::Camera::kMainTag);
    eye->transform()->SetPosition({0, 0, -10});
    cam = eye->AddComponent<engine::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 1;            // 8 pixels per unit
    cam->backgroundColor = {1, 0, 0, 0};  // transparent red
  }
  void TearDown() override {
    BridgeTest::TearDown();
    engine::Folders::ResetForTests();
  }
  // A 1 x 1 unit square (8 x 8 pixels) with its lower-left corner at `at`.
  SceneObject* Square(Color32 c, engine::Vec3 at, const char* name = "Square") {
    auto tex = engine::Texture::Create(1, 1);
    tex->SetPixel(0, 0, c);
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->texture = tex;
    sprite->rect = {0, 0, 1, 1};
    sprite->pivot = {0, 0};
    sprite->pixelsPerUnit = 1;
    auto* o = SceneObject::Create(name);
    o->transform()->SetPosition(at);
    o->AddComponent<engine::SpriteRenderer>()->SetSprite(sprite);
    return o;
  }
  std::vector<JavaArgs> VoidSends() const {
    std::vector<JavaArgs> out;
    for (engine::JavaCall& call : Calls("android_callaction_void")) out.push_back(call.args);
    return out;
  }
  engine::testing::TempFolder temp;
  engine::Camera* cam = nullptr;
};

// A capture shows the main camera's picture at the screen size, opaque unless asked to keep
// transparency; captures reuse their textures until the screen size changes.
TEST_F(Capture, CaptureScreenWithTheMainCamera) {
  Square(kGreen, {-1, -1, 0});
  auto shot = Q::CaptureScreen();
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width(), 16);
  EXPECT_EQ(shot->GetPixel(2, 2), kGreen);
  EXPECT_EQ(shot->GetPixel(12, 12), kRed);  // opaque: alpha 255
  auto render = Q::Capture().s_lastCSRender;
  auto again = Q::CaptureScreen(true);
  EXPECT_EQ(again, shot);
  EXPECT_EQ(Q::Capture().s_lastCSRender, render);
  EXPECT_EQ(again->GetPixel(12, 12), (Color32{255, 0, 0, 0}));  // transparency kept
  EXPECT_EQ(Q::CaptureScreen(false, 0)->GetPixel(2, 2), kRed);  // culling mask for this capture
  EXPECT_EQ(cam->cullingMask, -1);

  engine::Screen::SetSize(24, 8);
  auto resized = Q::CaptureScreen();
  EXPECT_EQ(resized->width(), 24);
  EXPECT_EQ(Q::Capture().s_lastCSRender->width(), 24);

  cam->sceneObject()->SetTag("Untagged");
  EXPECT_EQ(Q::CaptureScreen(), nullptr);
  EXPECT_TRUE(Logged("QZUtils CaptureScreen: not found the mainCamera."));
}

// Clips come from the last capture, clamped to it; a region outside it or no capture at all
// is refused with a log line.
TEST_F(Capture, ClipTheLastCapture) {
  EXPECT_EQ(Q::ClipCaptureScreenTexture(0, 0, 4, 4), nullptr);
  EXPECT_TRUE(Logged("Please use CaptureScreen before call me!"));
  Square(kGreen, {-1, -1, 0});
  ASSERT_TRUE(Q::CaptureScreen());
  struct Case {
    int x, y, w, h;
    int width, height;  // 0: refused
    Color32 corner;
  };
  for (const Case& c : {Case{0, 0, 8, 8, 8, 8, kGreen}, Case{6, 6, 4, 4, 4, 4, kGreen},
                        Case{12, 12, 10, 10, 4, 4, kRed}, Case{-4, -4, 6, 6, 2, 2, kGreen},
                        Case{16, 0, 4, 4, 0, 0, {}}, Case{0, 0, 0, 4, 0, 0, {}}}) {
    auto clip = Q::ClipCaptureScreenTexture(c.x, c.y, c.w, c.h);
    if (c.width == 0) {
      EXPECT_FALSE(clip) << c.x << "," << c.y;
      continue;
    }
    ASSERT_TRUE(clip) << c.x << "," << c.y;
    EXPECT_EQ(clip->width(), c.width);
    EXPECT_EQ(clip->height(), c.height);
    EXPECT_EQ(clip->GetPixel(0, 0), c.corner);
    EXPECT_EQ(Q::GetLastScreenshotTexture2D(), clip);
  }
}

// With a wait of 0 the first step only counts the frame, the second renders the template into
// the capture and calls back; with 0.1 s at 60 frames a second it comes about seven frames
// later (the sum of float frame times decides between seven and eight).
// The camera's depth comes back and the template is hidden.
TEST_F(Capture, WatermarkTiming) {
  cam->depth = 3;
  ASSERT_TRUE(Q::CaptureScreen());
  struct Case {
    float wait;
    int earliest, latest;
  };
  for (Case c : {Case{0, 2, 2}, Case{0.1f, 7, 8}}) {
    SceneObject* mark = Square(kBlue, {0, 0, 0}, "Mark");
    mark->SetActive(false);
    int calls = 0, calledAt = -1;
    std::shared_ptr<engine::Texture> result;
    Q::AppendWatermarkTemplate(mark, [&](std::shared_ptr<engine::Texture> t) {
      ++calls;
      result = t;
    });
    Q::Capture().s_watermarkInfo.WaitTime = c.wait;
    EXPECT_TRUE(mark->activeSelf());
    EXPECT_FLOAT_EQ(cam->depth, -10);
    for (int f = 1; f <= 10 && calls == 0; ++f) {
      Frames(1);
      Q::LateUpdateAppendWatermark();
      if (calls) calledAt = f;
    }
    EXPECT_GE(calledAt, c.earliest) << c.wait;
    EXPECT_LE(calledAt, c.latest) << c.wait;
    ASSERT_TRUE(result);
    EXPECT_EQ(result->GetPixel(12, 12), kBlue);
    EXPECT_FLOAT_EQ(cam->depth, 3);
    EXPECT_FALSE(mark->activeSelf());
  }
}

// A second watermark before the first ran hides the first template and only the second calls
// back; after the capture was released the step ends with a log line and no call.
TEST_F(Capture, WatermarkReplacedOrReleased) {
  ASSERT_TRUE(Q::CaptureScreen());
  SceneObject* first = Square(kBlue, {0, 0, 0}, "First");
  SceneObject* second = Square(kGreen, {0, 0, 0}, "Second");
  int firstCalls = 0, secondCalls = 0;
  Q::AppendWatermarkTemplate(
      first, [&](auto) { ++firstCalls; }, 0);
  Q::AppendWatermarkTemplate(
      second, [&](auto) { ++secondCalls; }, 0);
  EXPECT_FALSE(first->activeSelf());
  for (int f = 0; f < 3; ++f) Q::LateUpdateAppendWatermark(), Frames(1);
  EXPECT_EQ(firstCalls, 0);
  EXPECT_EQ(secondCalls, 1);

  Q::AppendWatermarkTemplate(
      second, [&](auto) { ++secondCalls; }, 0);
  Q::ReleaseLastScreenshot();
  for (int f = 0; f < 3; ++f) Q::LateUpdateAppendWatermark(), Frames(1);
  EXPECT_EQ(secondCalls, 1);
  EXPECT_TRUE(Logged("the capture was released"));
}

// Saves: the temporary file, a path inside the app's folders (not outside), a failing write,
// and a screenshot loaded from a file copied byte for byte; a failed load keeps the previous
// screenshot.
TEST_F(Capture, SavesAndLoads) {
  EXPECT_FALSE(Q::SaveLastScreenshot());  // nothing captured yet
  Square(kGreen, {-1, -1, 0});
  auto shot = Q::CaptureScreen();
  auto saved = Q::SaveLastScreenshot();
  ASSERT_TRUE(saved);
  EXPECT_EQ(fs::path(*saved), temp.path() / "tmp" / "screenshot.png");
  std::string error;
  auto back = engine::Texture::Decode(ReadFile(*saved), &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->pixels(), shot->pixels());

  const fs::path inside = temp.path() / "data" / "pics" / "a.png";
  EXPECT_TRUE(Q::SaveLastScreenshot(inside.string()));
  EXPECT_FALSE(Q::SaveLastScreenshot((temp.path() / "elsewhere.png").string()));
  EXPECT_FALSE(Q::SaveLastScreenshot((temp.path() / "data" / ".." / "x.png").string()));
  EXPECT_TRUE(Logged("is outside the app's folders"));
  fs::create_directories(temp.path() / "data" / "dir.png");
  EXPECT_FALSE(Q::SaveLastScreenshot((temp.path() / "data" / "dir.png").string()));

  const std::string original = ReadFile(inside);
  auto loaded = Q::CaptureScreenFromFile(inside.string());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(Q::Capture().s_lastCSFromFileName, inside.string());
  const fs::path copy = temp.path() / "data" / "copy.png";
  EXPECT_TRUE(Q::SaveLastScreenshot(copy.string()));
  EXPECT_EQ(ReadFile(copy), original);

  EXPECT_EQ(Q::CaptureScreenFromFile((temp.path() / "missing.png").string()), nullptr);
  EXPECT_EQ(Q::GetLastScreenshotTexture2D(), loaded);
}

// Album saves in the same second both stay; each announces its file (actions 17 then 34), and
// nothing is announced when there is nothing to save.
TEST_F(Capture, AlbumSaves) {
  Q::SaveLastScreenshotToSystemAlbum("Kids");
  EXPECT_TRUE(VoidSends().empty());
  Square(kGreen, {-1, -1, 0});
  ASSERT_TRUE(Q::CaptureScreen());
  Q::SaveLastScreenshotToSystemAlbum("Kids");
  Q::SaveTextureToSystemAlbum(Q::GetLastScreenshotTexture2D().get(), "Kids");
  int files = 0;
  for (const auto& e : fs::directory_iterator(temp.path() / "album")) files += e.is_regular_file();
  EXPECT_EQ(files, 2);
  const auto sends = VoidSends();
  ASSERT_EQ(sends.size(), 4u);
  EXPECT_EQ(sends[0][0], engine::JavaValue(Q::ACTION_VOID_RESCAN_MEDIA_FILE));
  EXPECT_TRUE(fs::exists(std::get<std::string>(sends[0][1])));
  EXPECT_EQ(sends[1], (JavaArgs{Q::ACTION_IOS_SAVEPHOTO_TO_ALBUM, std::string()}));
  EXPECT_NE(sends[0][1], sends[2][1]);
}

}  // namespace
