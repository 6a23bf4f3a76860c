/*
 * Exercises three scene components: a webcam view that scales itself to its canvas, a camera that
 * renders into its own texture on request, and an object that sends out a flying copy of itself.
 * Feeds, tweens and deferred destruction advance only while a test runs frames, so checks are
 * placed before or after a frame count on purpose. The webcam fixtures differ only in the device
 * profile, which they fill in before the shared set-up runs.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_types.h"
#include "src/effects/cam_device_controller.h"
#include "src/effects/camera_snapshot.h"
#include "src/effects/clone_object.h"
#include "src/effects/effect_types.h"
#include "tests/src/effects/effects_fixture.h"
#include "tests/support/bridge_fixture.h"

namespace effects_test {
namespace {

using engine::Vec3;
using mossbay::CamDeviceController;
using mossbay::E_CamDeviceType;

class CamTest : public testing_support::BridgeTest {
 public:
  engine::DeviceProfile Profile() override { return profile; }
  void SetUp() override {
    BridgeTest::SetUp();
    engine::RegisterUiTypes();
    mossbay::RegisterEffectTypes();
    auto* canvas = engine::SceneObject::CreateUi("Canvas");
    canvas->AddComponent<engine::Canvas>();
    // The size the picture must cover. A 640 x 480 feed needs 1920 / 640 = 3 across and 1080 / 480
    // = 2.25 down, and the larger factor wins.
    static_cast<engine::UiTransform*>(canvas->transform())->SetSizeDelta({1920, 1080});
    auto* o = engine::SceneObject::CreateUi("Cam");
    o->transform()->SetParent(canvas->transform(), false);
    o->AddComponent<engine::RawImage>();
    cam = o->AddComponent<CamDeviceController>();
  }
  Vec3 Scale() const { return cam->transform()->localScale(); }

  // Derived fixtures change this before calling CamTest::SetUp; a later change could miss the
  // point where the base set-up asks for the profile.
  engine::DeviceProfile profile;
  CamDeviceController* cam = nullptr;
};

// The front camera is chosen, the image covers the canvas once when the feed starts and again
// when its first frame arrives, and the front camera is shown mirrored.
TEST_F(CamTest, ShowsTheChosenCameraScaledToCoverTheCanvas) {
  cam->ShowWebCamera(E_CamDeviceType::eFrontFacing);
  Frames(4);
  ASSERT_TRUE(cam->webcamTexture);
  EXPECT_EQ(cam->webcamTexture->deviceName(), "Camera 1");
  EXPECT_EQ(cam->webcamTexture->requestedFps(), 40);
  EXPECT_EQ(cam->sceneObject()->GetComponent<engine::RawImage>()->texture(),
            cam->webcamTexture->texture());
  // One line per scaling pass: the feed reports width 16 at its start and 640 once a frame has
  // arrived. Covering 1920 from 16 would take a scale of at least 120, so the second pass is what
  // brings it to 3.
  EXPECT_EQ(CountLogged("----webtexturewidth"), 2);
  EXPECT_TRUE(Logged("16.000000----webtexturewidth"));
  EXPECT_TRUE(Logged("640.000000----webtexturewidth"));
  // 640 x 480 is narrower than 1920 x 1080: the width decides, 1920 / 640.
  EXPECT_EQ(cam->mOriginalScale, Vec3(3, 3, 3));
  // The mirror is a sign on y only; mOriginalScale keeps the positive scale, so switching cameras
  // can drop the sign again.
  EXPECT_EQ(Scale(), Vec3(3, -3, 3));

  cam->SwitchWebCamera();
  Frames(4);
  EXPECT_EQ(cam->mCamDeviceType, E_CamDeviceType::eRear);
  EXPECT_EQ(cam->webcamTexture->deviceName(), "Camera 0");
  EXPECT_EQ(Scale(), Vec3(3, 3, 3));
  cam->HideWebCamera();
  // Hiding takes effect within the call, with no frame in between.
  EXPECT_FALSE(cam->webcamTexture);
}

class OneCameraTest : public CamTest {
 public:
  void SetUp() override {
    // The last number is the half turn that the mirror check at the end of the test depends on.
    profile.cameras = {{"Only", false, 320, 240, 180}};
    CamTest::SetUp();
  }
};

TEST_F(OneCameraTest, BothDirectionsShowTheOnlyCamera) {
  // The order matters: the loop ends on the rear type, and the scale check after it is about that
  // camera.
  for (auto type : {E_CamDeviceType::eFrontFacing, E_CamDeviceType::eRear}) {
    cam->ShowWebCamera(type);
    Frames(4);
    ASSERT_TRUE(cam->webcamTexture);
    EXPECT_EQ(cam->webcamTexture->deviceName(), "Only");
  }
  // Turned half a turn, the rear camera is mirrored.
  EXPECT_EQ(Scale().y, -cam->mOriginalScale.y);
}

class NoPermissionTest : public CamTest {
 public:
  void SetUp() override {
    profile.cameraAuthorized = false;
    CamTest::SetUp();
  }
};

TEST_F(NoPermissionTest, TheCameraStaysOff) {
  cam->ShowWebCameraRearFacing();
  Frames(4);
  // Four frames are enough for a feed to start in the other tests, so an empty texture here is a
  // refusal and not a delay.
  EXPECT_FALSE(cam->webcamTexture);
}

class SnapshotTest : public EffectsTest {};

TEST_F(SnapshotTest, RendersOnceWithItsMaskAndRestoresTheCamera) {
  engine::Camera* camera = OrthoCamera({0, 0, 1, 1});
  // A recognisable value that has to survive Snap, whatever mask is used during the render.
  camera->cullingMask = 5;
  auto* snap = camera->sceneObject()->AddComponent<mossbay::CameraSnapshot>();
  ASSERT_TRUE(snap->renderTexture());
  EXPECT_EQ(snap->renderTexture()->width(), render_test::kSize);
  snap->Snap();
  EXPECT_EQ(camera->cullingMask, 5);
  EXPECT_FALSE(camera->targetTexture);
  // The test adds nothing to draw, so the pixel shows the camera's blue background, {0, 0, 1, 1}
  // in bytes.
  EXPECT_TRUE(render_test::Near(PixelAt(*snap->renderTexture(), 3, 3), {0, 0, 255, 255}));

  // A weak pointer, since a shared one would keep the old texture alive and hide a leak.
  std::weak_ptr<engine::RenderTexture> first = snap->renderTexture();
  snap->SetRenderTextureSize(8, 4);
  EXPECT_EQ(snap->renderTexture()->height(), 4);
  // An explicit size switches off following the screen.
  EXPECT_FALSE(snap->renderTextureSizeFollowScreen);
  Frames(1);
  EXPECT_TRUE(first.expired());
  std::weak_ptr<engine::RenderTexture> second = snap->renderTexture();
  engine::Destroy(snap);
  Frames(1);
  EXPECT_TRUE(second.expired());

  // Without a camera the component logs and stays; Snap must then return without rendering.
  auto* bare = engine::SceneObject::Create("NoCamera")->AddComponent<mossbay::CameraSnapshot>();
  EXPECT_TRUE(Logged("This GameObject doesn't have Camera component!"));
  bare->Snap();
}

class CloneTest : public testing_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    mossbay::RegisterEffectTypes();
    original = engine::SceneObject::Create("Star");
    original->transform()->SetPosition({1, 2, 0});
    auto* hat = engine::SceneObject::Create("Hat");
    hat->transform()->SetParent(original->transform(), false);
    hat->SetActive(false);
    auto* glow = engine::SceneObject::Create("Glow");
    glow->transform()->SetParent(original->transform(), false);
    cloner = original->AddComponent<mossbay::CloneObject>();
    // Hat is inactive on the original, so seeing it active proves the list was applied to the
    // copy. Missing matches no child and must be skipped quietly.
    cloner->displayList = {"Hat", "Missing"};
    cloner->hideList = {"Glow"};
    // Added to the destination given to Clone: {5, 5, 0} becomes {5, 6, 0}.
    cloner->offset = {0, 1, 0};
    cloner->scale = {2, 2, 2};
    cloner->angle = {0, 0, 90};
    parent = engine::SceneObject::Create("Parent");
  }
  engine::SceneObject* original = nullptr;
  engine::SceneObject* parent = nullptr;
  mossbay::CloneObject* cloner = nullptr;
};

TEST_F(CloneTest, TheCopyFliesOutAndBack) {
  int arrived = 0;
  engine::SceneObject* copy = cloner->Clone(parent->transform(), {5, 5, 0}, [&] { ++arrived; });
  ASSERT_TRUE(copy);
  // This reference turns empty when the copy is destroyed, which a raw pointer could not show.
  engine::Ref<engine::SceneObject> held = copy;
  EXPECT_EQ(cloner->target.get(), original);
  EXPECT_EQ(copy->transform()->parent(), parent->transform());
  // The copy starts at the original's world position although it hangs under another parent.
  EXPECT_EQ(copy->transform()->position(), Vec3(1, 2, 0));
  EXPECT_TRUE(copy->transform()->Find("Hat")->sceneObject()->activeSelf());
  EXPECT_FALSE(copy->transform()->Find("Glow")->sceneObject()->activeSelf());
  Frames(20);
  EXPECT_EQ(arrived, 1);
  const Vec3 p = copy->transform()->position();
  EXPECT_NEAR(p.x, 5, 1e-4);
  EXPECT_NEAR(p.y, 6, 1e-4);
  EXPECT_NEAR(copy->transform()->localScale().x, 2, 1e-4);

  int removed = 0;
  // With true the copy flies back first and the callback runs at its removal; with false it goes
  // without the flight.
  cloner->DestroyClone(true, [&] { ++removed; });
  Frames(20);
  EXPECT_EQ(removed, 1);
  EXPECT_FALSE(cloner->clone);
  EXPECT_FALSE(held);
}

TEST_F(CloneTest, ASecondCopyLeavesTheFirstAndRemovingMidFlightIsAtOnce) {
  // The cloner remembers only its latest copy, so the test holds the first one itself.
  engine::Ref<engine::SceneObject> first = cloner->Clone(nullptr, {5, 5, 0});
  engine::Ref<engine::SceneObject> second = cloner->Clone(nullptr, {5, 5, 0});
  EXPECT_EQ(cloner->clone, second);
  // Three frames leave the copy in mid-flight; the test above allows twenty for the whole way.
  Frames(3);
  EXPECT_TRUE(engine::Tweens::IsTweening(engine::TweenId::Text(cloner->TweenIdText())));
  cloner->DestroyClone(false);
  EXPECT_FALSE(engine::Tweens::IsTweening(engine::TweenId::Text(cloner->TweenIdText())));
  // The tween is gone within the call, but the object is checked only after a frame has carried
  // out its destruction.
  Frames(1);
  EXPECT_FALSE(second);
  EXPECT_TRUE(first);
  EXPECT_FALSE(cloner->clone);
}

}  // namespace
}  // namespace effects_test
