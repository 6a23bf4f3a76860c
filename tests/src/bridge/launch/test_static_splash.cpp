/*
 * Tests the launch splash: a quad in front of its own camera, far from the scene, that starts as a
 * plain colour and takes a picture once a background load ends. Show creates the current splash
 * and Hide releases that role at once, while the old object fades out over later frames. Loads
 * finish only as frames run, so tests step the frame loop before they look at a result. Pictures
 * come from a temporary folder or, for the timeout, from a fake HTTP client.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/core/background_work.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/screen.h"
#include "engine/net/fake_http_client.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/storage/file_io.h"
#include "engine/storage/folders.h"
#include "engine/tween/tweens.h"
#include "src/bridge/launch/static_splash.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/support/engine_fixture.h"

namespace mossbay {
namespace {

using engine::SceneObject;
using engine::Vec3;

class StaticSplashTest : public testing_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    // A 16:9 landscape screen. The expected view size and the Default-Landscape.png file name used
    // below depend on it.
    engine::Screen::SetSize(1920, 1080);
    engine::Folders::SetShippedAssets(temp.path());
  }
  void TearDown() override {
    // Workers may still be reading a picture, so they are waited for before the client is cleared
    // and the temporary folder goes away with the fixture.
    engine::BackgroundWork::WaitIdle(std::chrono::seconds(5));
    engine::HttpClient::SetDefault(nullptr);
    EngineTest::TearDown();
  }
  // A w x h PNG at `name` inside the shipped assets.
  void WritePicture(const std::string& name, int w, int h) {
    // The name may contain a folder, as in "splash/Default-Landscape.png", which has to exist
    // before the write.
    std::filesystem::create_directories((temp.path() / name).parent_path());
    ASSERT_TRUE(
        engine::WriteFileAtomic(temp.path() / name, engine::Texture::Create(w, h)->EncodeToPNG()));
  }
  // Frames until the current picture load ended (the reads run on workers).
  void FinishLoad(StaticSplash* splash) {
    // Waits for the workers first and then runs a frame, so that a finished read can be taken up.
    // The limit of 200 rounds turns a load that never ends into a failure and not a hang.
    for (int i = 0; i < 200 && splash->loading(); ++i) {
      engine::BackgroundWork::WaitIdle(std::chrono::seconds(1));
      Frames(1);
    }
    // ASSERT leaves only this helper; the calling test carries on after a failure here.
    ASSERT_FALSE(splash->loading());
  }
  static engine::Material* QuadMaterial(StaticSplash* s) {
    // A plain pointer that does not keep the material alive, so it is usable only as long as
    // something else holds the material.
    return s->quad()->GetComponent<engine::MeshRenderer>()->material().get();
  }
  engine::testing::TempFolder temp;
};

void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(StaticSplashTest, ShowPlacesAQuadOverTheWholeViewAboveEveryCamera) {
  StaticSplash::Show();
  StaticSplash* splash = StaticSplash::Current();
  ASSERT_NE(splash, nullptr);
  SceneObject* holder = splash->sceneObject();
  EXPECT_EQ(holder->name(), StaticSplash::kObjectName);
  ExpectNear(holder->transform()->position(), {1000, 1000, 1000});
  auto* camera = holder->GetComponent<engine::Camera>();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->clearFlags, engine::ClearFlags::DepthOnly);
  EXPECT_EQ(camera->depth, 99);

  // A 60 degree view at distance 1 on a 16:9 screen.
  const float h = 2 * std::tan(3.14159265f / 6);
  // The height is 2 * tan(30°), about 1.155, and the width is 16/9 of that, about 2.053.
  EXPECT_NEAR(splash->viewSize().y, h, 1e-4f);
  EXPECT_NEAR(splash->viewSize().x, h * 16 / 9, 1e-4f);

  SceneObject* quad = splash->quad();
  ASSERT_NE(quad, nullptr);
  EXPECT_EQ(quad->name(), StaticSplash::kQuadName);
  EXPECT_EQ(quad->transform()->parent(), holder->transform());
  // One unit in front of the camera, the distance for which the view size is worked out.
  ExpectNear(quad->transform()->localPosition(), {0, 0, 1});
  // No picture yet: the plain colour over the whole view.
  ExpectNear(quad->transform()->localScale(), {splash->viewSize().x, splash->viewSize().y, 1});
  auto* renderer = quad->GetComponent<engine::MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(renderer->material()->shader(), StaticSplash::kShader);
  const engine::Mesh& mesh = *renderer->mesh();
  // Two triangles share the diagonal from corner 0 to corner 2. The corners lie at half a unit
  // from the centre, so the quad's local scale is directly its size in the view.
  EXPECT_EQ(mesh.triangles(), (std::vector<int>{0, 1, 2, 0, 2, 3}));
  ASSERT_EQ(mesh.vertices().size(), 4u);
  ExpectNear(mesh.vertices()[1], {-0.5f, 0.5f, 0});
  ASSERT_EQ(mesh.uv().size(), 4u);
  EXPECT_EQ(mesh.uv()[3], engine::Vec2(1, 0));
}

TEST_F(StaticSplashTest, PictureFollowsTheScreenShapeAndFolder) {
  struct Case {
    int w, h;
    std::string folder;
    std::string file;
  };
  // The landscape picture needs a width greater than the height; a square screen takes the
  // portrait one. An empty folder adds nothing to the path.
  const Case cases[] = {
      {1920, 1080, "", "Default-Landscape.png"},
      {1080, 1920, "", "Default-Portrait.png"},
      {1000, 1000, "", "Default-Portrait.png"},
      {1920, 1080, "splash", "splash/Default-Landscape.png"},
  };
  for (const Case& c : cases) {
    engine::Screen::SetSize(c.w, c.h);
    EXPECT_EQ(StaticSplash::PicturePath(c.folder), (temp.path() / c.file).string())
        << c.w << "x" << c.h << " " << c.folder;
  }
}

TEST_F(StaticSplashTest, PictureCoversTheViewKeepingItsAspect) {
  auto wide = engine::Texture::Create(1024, 768);
  auto flat = engine::Texture::Create(400, 100);
  struct Case {
    engine::Vec2 view;
    const engine::Texture* picture;
    Vec3 scale;
  };
  // The larger of the two fits is taken. A 1024x768 picture at width 2 is 1.5 high, which covers
  // 1.125. A 400x100 picture at width 1 would be only 0.25 high, so it is fitted to height 2 and
  // becomes 8 wide. The depth scale is 0 with a picture and 1 without.
  const Case cases[] = {
      {{2.0f, 1.125f}, wide.get(), {2.0f, 1.5f, 0}},  // width fills, height overflows
      {{1.0f, 2.0f}, flat.get(), {8.0f, 2.0f, 0}},    // height fills, width overflows
      {{2.0f, 1.125f}, nullptr, {2.0f, 1.125f, 1}},
  };
  for (const Case& c : cases) ExpectNear(StaticSplash::QuadScale(c.view, c.picture), c.scale);
}

TEST_F(StaticSplashTest, LoadedPictureBecomesTheMainTextureAndFrameLoopRunsMeanwhile) {
  WritePicture("splash/Default-Landscape.png", 64, 32);
  StaticSplash::Show("splash");
  StaticSplash* splash = StaticSplash::Current();
  ASSERT_NE(splash, nullptr);
  EXPECT_EQ(StaticSplash::LastSplashPath(), "splash");
  EXPECT_TRUE(splash->loading());  // Show returned before the picture was read
  // The frame count must grow while the picture loads, which shows that the load is spread over
  // frames.
  const std::int64_t before = engine::Time::FrameCount();
  FinishLoad(splash);
  EXPECT_GT(engine::Time::FrameCount(), before);
  std::shared_ptr<engine::Texture> picture = QuadMaterial(splash)->mainTexture();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->width(), 64);
  // At 2:1 the picture is wider than the 16:9 view, so the quad is rescaled once it arrives: full
  // height, with the sides overflowing.
  ExpectNear(splash->quad()->transform()->localScale(),
             StaticSplash::QuadScale(splash->viewSize(), picture.get()));
}

TEST_F(StaticSplashTest, MissingOrBrokenPictureIsALogLineAndThePlainQuadStays) {
  std::filesystem::create_directories(temp.path() / "broken");
  ASSERT_TRUE(engine::WriteFileAtomic(temp.path() / "broken/Default-Landscape.png", "not a png"));
  // The first folder does not exist and the second holds a file that is no PNG, so both the read
  // and the decoding get to fail.
  for (const std::string folder : {"nothing", "broken"}) {
    StaticSplash::Show(folder);
    StaticSplash* splash = StaticSplash::Current();
    ASSERT_NE(splash, nullptr);
    FinishLoad(splash);
    EXPECT_TRUE(Logged("splash picture")) << folder;
    EXPECT_EQ(QuadMaterial(splash)->mainTexture(), nullptr);
    ExpectNear(splash->quad()->transform()->localScale(),
               {splash->viewSize().x, splash->viewSize().y, 1});
    // Without this the next Show would be refused, because a splash would still be current.
    StaticSplash::Hide();
    // Cleared so that the line logged for the first folder cannot satisfy the check for the
    // second.
    log.lines.clear();
  }
}

// An unreachable address in the shipped assets: frames keep coming while the request hangs,
// and after three seconds of real time the splash gives the picture up.
TEST_F(StaticSplashTest, HangingRequestDoesNotHoldTheFramesAndTimesOut) {
  auto client = std::make_shared<engine::FakeHttpClient>();
  engine::FakeHttpAnswer hang;
  hang.hang = true;
  client->SetFallback(hang);
  engine::HttpClient::SetDefault(client);
  // The assets root may also be a web address; the picture name is then appended to it and
  // requested through the default client.
  engine::Folders::SetShippedAssets("http://127.0.0.1:9/assets");
  StaticSplash::Show();
  StaticSplash* splash = StaticSplash::Current();
  ASSERT_NE(splash, nullptr);
  Frames(60, 0.025f);  // 1.5 s
  EXPECT_TRUE(splash->loading());
  // 80 more frames of 0.025 s bring the total to 3.5 s, past the limit of three.
  Frames(80, 0.025f);  // past 3 s
  EXPECT_FALSE(splash->loading());
  EXPECT_TRUE(Logged("splash picture timed out"));
  // A single request shows that the splash does not try again after giving up.
  ASSERT_EQ(client->Requests().size(), 1u);
  EXPECT_EQ(client->Requests()[0].url, "http://127.0.0.1:9/assets/Default-Landscape.png");
}

TEST_F(StaticSplashTest, OnlyOneCurrentSplashAndHideNeedsOne) {
  // With nothing shown, Hide only logs that StaticSplash.Show has to be called first.
  StaticSplash::Hide();
  EXPECT_EQ(CountLogged("需要先调用StaticSplash.Show"), 1);

  StaticSplash::Show();
  StaticSplash* first = StaticSplash::Current();
  StaticSplash::Show("other");
  EXPECT_EQ(CountLogged("仅能存在一个静态Splash!"), 1);
  EXPECT_EQ(StaticSplash::Current(), first);
  // The refused Show left no trace: the remembered path is still the empty one from the first
  // call.
  EXPECT_EQ(StaticSplash::LastSplashPath(), "");
}

TEST_F(StaticSplashTest, HideFadesOutOverAboutHalfASecondAndAllowsANewSplashAtOnce) {
  StaticSplash::Show();
  StaticSplash* first = StaticSplash::Current();
  // The reference can be asked whether the object still exists after the fade has destroyed it,
  // which the plain pointer cannot.
  const engine::Ref<SceneObject> holder(first->sceneObject());
  engine::Material* material = QuadMaterial(first);
  StaticSplash::Hide();
  // The current splash is given up immediately, although its object lives on until the fade ends.
  EXPECT_EQ(StaticSplash::Current(), nullptr);

  StaticSplash::Show();  // a fading splash does not block a new one
  StaticSplash* second = StaticSplash::Current();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(CountLogged("仅能存在一个静态Splash!"), 0);

  Frames(6, 0.05f);  // 0.3 s: delay passed, fading linearly
  EXPECT_TRUE(holder.usable());
  // The range is wide because the short delay and the frame steps shift the exact value. It only
  // has to be partly faded by now.
  EXPECT_GT(material->color().a, 0.2f);
  EXPECT_LT(material->color().a, 0.8f);
  Frames(4, 0.05f);  // 0.5 s: gone
  EXPECT_FALSE(holder.usable());
  // The end of the old fade must not clear the splash that replaced it.
  EXPECT_EQ(StaticSplash::Current(), second);
}

}  // namespace
}  // namespace mossbay
