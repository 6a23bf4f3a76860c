/*
 * Runs the scene helpers and screen capture from Lua against a real render context and a temporary
 * folder. The fixture prepares the screen, camera, folders and device answers. Most checks are
 * asserts inside the scripts, and C++ then looks at the files and host variables those scripts
 * changed. A capture fills the last-screenshot state that clipping, saving and the watermark
 * callback work from, so a script has to capture before it uses them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/layers.h"
#include "engine/core/scene_object.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/render/render_context.h"
#include "engine/render/render_types.h"
#include "engine/storage/folders.h"
#include "src/bridge/capture/qz_utils_capture.h"
#include "src/bridge/qz_action_codes.h"
#include "src/bridge/qz_utils.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/src/scripting/api/script_fixture.h"

namespace scriptapitest {
namespace {

namespace Q = mossbay::QZUtils;

// Scripts see the scene helpers and the capture over a 32 x 32 screen whose main camera
// clears to red.
class CaptureApiTest : public ScriptTest {
 public:
  // Without a GL ES 3 context GTEST_SKIP returns from here at once and the test body is not run,
  // but TearDown still is, so TearDown may not rely on the folders or the camera below. The cache
  // folder is created on disk before the device answers name it. Both answers lie under the
  // temporary folder, which lets scripts compare the returned paths with the global dir.
  void SetUp() override {
    ScriptTest::SetUp();
    if (!engine::RenderContext::Acquire()) GTEST_SKIP() << "no GL ES 3 context";
    engine::RegisterRendererTypes();
    engine::Screen::SetSize(32, 32);
    engine::Folders::SetPersistentData(temp.path());
    engine::Folders::SetTemporaryCache(temp.path() / "cache");
    std::filesystem::create_directories(temp.path() / "cache");
    device->SetAnswer(Q::ACTION_RETSTR_TEMPORARY_PATH, (temp.path() / "cache").string());
    device->SetAnswer(Q::ACTION_RETSTR_GET_ALBUM_PATH, temp.path().string());
    auto* cam = engine::SceneObject::Create("cam");
    cam->SetTag(engine::Camera::kMainTag);
    cam->transform()->SetPosition({0, 0, -10});
    // Half the view height is 1, so the 32 pixel screen shows 2 world units and one unit is 16
    // pixels. The clear colour has alpha 0, which lets a test tell a capture that keeps alpha from
    // one that comes back opaque.
    auto* c = cam->AddComponent<engine::Camera>();
    c->orthographic = true;
    c->orthographicSize = 1;
    c->backgroundColor = {1, 0, 0, 0};
    lua->SetGlobal("dir", temp.path().string());
  }
  void TearDown() override {
    engine::Folders::ResetForTests();
    ScriptTest::TearDown();
  }
  engine::testing::TempFolder temp;
};

// Name searches, layer masks, parenting, bounds and screen positions from a script.
TEST_F(CaptureApiTest, SceneHelpersFromScripts) {
  // Naming layer 4 gives the mask below its second bit: Default is layer 0, so the mask is 1 + 16
  // = 17. The unknown name sets bit 31 alone, which reads as -2147483648 in a signed 32-bit
  // number.
  engine::Layers::SetName(4, "Water");
  // FindGameObjectByName misses x because x is a grandchild of root, while the InAllChildren
  // search goes deeper. With a moved to x = 0.5, the bounds run from the root at 0 to 0.5 although
  // nothing here has a renderer. On screen a sits 0.5 * 16 = 8 pixels right of the centre at 16,
  // which gives 24 and a distance of 8 from root.
  Run(R"lua(
    local root = SceneObject.Create("root")
    local a = SceneObject.Create("a")
    QZUtils.AddChild(root, a)
    local x = SceneObject.Create("x")
    QZUtils.AddChild(a, x)
    assert(QZUtils.FindGameObjectByName(root, "x") == nil)
    assert(QZUtils.FindGameObjectByNameInAllChildren(root, "x") == x)
    assert(QZUtils.CalcLayer({"Default", "Water"}) == 17)
    assert(QZUtils.CalcLayer({"Nope"}) == -2147483648)
    a.transform.localPosition = {x = 0.5, y = 0, z = 0}
    local b = QZUtils.CalcGamaObjectBoundsInWorld(root)
    assert(b.max.x == 0.5 and b.min.x == 0 and b.size.x == 0.5)
    local p = QZUtils.QueryPositionInScreen(a)
    assert(p.x == 24 and p.y == 16 and p.z == 0)
    local cam = SceneObject.Find("cam"):GetComponent("Camera")
    assert(QZUtils.QueryPositionInScreen(a, cam).x == 24)
    assert(QZUtils.QueryDistanceInScreen(a, root) == 8)
    assert(QZUtils.InstantiatePrefab("missing") == nil)
    local v = QZUtils.ParseVector3String("(1, 2, 3)")
    assert(v.x == 1 and v.y == 2 and v.z == 3)
    assert(QZUtils.ParseVector2String("(x, 2)").x == 0)
    assert(#QZUtils.OptimizePolygon({{x = 0, y = 0}}) == 1)
  )lua");
}

// Capture, clip, saves and the album answer scripts as the host does.
TEST_F(CaptureApiTest, CaptureAndSavesFromScripts) {
  // CaptureScreen(true) keeps the clear's alpha 0 and becomes the last screenshot, while the
  // camera capture has alpha 1 and leaves s_lastCSTexture alone. Clips are cut to the screen: from
  // 30 with size 8, 2 pixels remain of 32, and from 40 nothing does, so the result is nil.
  // SaveLastScreenshot answers true or false when given a path, and the path it wrote when given
  // none. The file name stays nil until a capture is loaded from a file.
  Run(R"(
    assert(QZUtils.GetLastScreenshotTexture2D() == nil)
    local shot = QZUtils.CaptureScreen(true)
    assert(shot.width == 32 and shot:GetPixel(3, 3).a == 0)
    local cam = SceneObject.Find("cam"):GetComponent("Camera")
    assert(QZUtils.CaptureScreen(cam):GetPixel(3, 3).a == 1)
    assert(QZUtils.s_lastCSTexture == shot and QZUtils.s_lastCSFromFileName == nil)
    assert(QZUtils.s_lastCSRender ~= nil)
    local clip = QZUtils.ClipCaptureScreenTexture(30, 30, 8, 8)
    assert(clip.width == 2 and clip.height == 2)
    assert(QZUtils.ClipCaptureScreenTexture(40, 40, 8, 8) == nil)
    assert(QZUtils.SaveLastScreenshot(dir .. "/a.png") == true)
    assert(QZUtils.SaveLastScreenshot("/etc/a.png") == false)
    assert(QZUtils.SaveLastScreenshot() == dir .. "/cache/screenshot.png")
    assert(QZUtils.SaveTextureToDisk(clip, dir .. "/b.png") == dir .. "/b.png")
    local album = QZUtils.SaveLastScreenshotToSystemAlbum("Fun")
    assert(album:sub(1, #dir) == dir and album:sub(-4) == ".png")
    assert(QZUtils.CaptureScreenFromFile(dir .. "/b.png").width == 2)
    assert(QZUtils.s_lastCSFromFileName == dir .. "/b.png")
    QZUtils.ReleaseLastScreenshot()
    assert(QZUtils.s_lastCSTexture == nil)
    QZUtils.SharePhoto("a.png", "hi", "")
    -- the earlier host-backed members of the table still answer
    QZUtils.interstitialSource = "menu"
    assert(QZUtils.interstitialSource == "menu")
    assert(not pcall(function() QZUtils.s_watermarkInfo = {} end))
  )");
  EXPECT_EQ(Q::interstitialSource, "menu");
  EXPECT_TRUE(std::filesystem::exists(temp.path() / "a.png"));
  EXPECT_FALSE(std::filesystem::exists("/etc/a.png"));
}

// A script's watermark callback gets the screenshot once the wait has run out; the pending
// state is the host's own.
TEST_F(CaptureApiTest, WatermarkCallbackFromScripts) {
  Frames(1, 0.25f);  // LateUpdate counts this frame's time
  // LateUpdate takes the frame's 0.25 off the wait and calls back on a later pass. From 0 the
  // first call leaves -0.25 with got still nil, and the second finds the wait run out, hands over
  // the screenshot and clears the flag. Writing WaitTime through info changes the host's own
  // record, as the check after the script confirms.
  Run(R"(
    shot = QZUtils.CaptureScreen()
    got = nil
    QZUtils.AppendWatermarkTemplate(nil, function(t) got = t end, 0)
    local info = QZUtils.s_watermarkInfo
    assert(info.NeedAppendWatermark == true and info.WaitTime == 0)
    assert(info.OnAppendWatermarkOver ~= nil)
    QZUtils.LateUpdate()
    assert(got == nil and info.WaitTime == -0.25)
    QZUtils.LateUpdate()
    assert(got == shot and info.NeedAppendWatermark == false)
    info.WaitTime = 2
    assert(QZUtils.s_watermarkInfo.WaitTime == 2)
  )");
  EXPECT_EQ(Q::s_watermarkInfo.WaitTime, 2);
}

// Wrong arguments, short vector printouts and empty polygons are script errors, never a
// crash.
TEST_F(CaptureApiTest, BadArgumentsAreScriptErrors) {
  // The vector parser wants a comma and a space between components: '(1,2)' is refused here,
  // whereas '(x, 2)' in the helpers test parses with x as 0. The polygon call needs at least one
  // point.
  for (const char* code : {
           "QZUtils.CaptureScreen(SceneObject.Create('not a camera'))",
           "QZUtils.ClipCaptureScreenTexture(1, 2)",
           "QZUtils.CalcLayer(5)",
           "QZUtils.CalcLayer({1, {}})",
           "QZUtils.SaveTextureToDisk('x', 'y')",
           "QZUtils.AppendWatermarkTemplate(nil, 5)",
           "QZUtils.s_lastCSRender = 5",
           "QZUtils.ParseVector2String('')",
           "QZUtils.ParseVector2String('(1.0)')",
           "QZUtils.ParseVector2String('(1,2)')",
           "QZUtils.ParseVector2String('(1, )')",
           "QZUtils.ParseVector3String('(1, 2)')",
           "QZUtils.OptimizePolygon({})",
       }) {
    // The snippets go straight to the Lua state, because failing is the expected outcome and the
    // result's ok flag is what counts.
    engine::LuaResult r = lua->Run(code, "=bad");
    EXPECT_FALSE(r.ok) << code;
  }
}

}  // namespace
}  // namespace scriptapitest
