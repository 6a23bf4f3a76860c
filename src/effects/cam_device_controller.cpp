/*
 * Opens a device camera, shows its feed on the object's raw image and keeps the picture scaled and
 * upright. A show or switch request records the wanted facing and starts a coroutine that asks for
 * permission, picks a device, opens the feed and waits for real frames before the final fit. The
 * feed pointer is the state they share: the coroutine fills it, the frame update reads it, and
 * hiding empties it, which also ends the coroutine's wait. The fit stores its result in
 * mOriginalScale, from which the update derives the scale it applies.
 */
#include "src/effects/cam_device_controller.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/input/screen.h"
#include "engine/ui/canvas.h"
#include "src/bridge/platform/qz_utils_device.h"

namespace mossbay {

namespace {
constexpr const char* kCameraPermission = "android.permission.CAMERA";

std::string Number(float v) {
  std::string s = std::to_string(v);
  return s;
}
}  // namespace

engine::RawImage* CamDeviceController::Image() const {
  return sceneObject()->GetComponent<engine::RawImage>();
}

void CamDeviceController::OnStart() {
  // The scale set in the scene serves until the first successful fit replaces it.
  mOriginalScale = transform()->localScale();
}

void CamDeviceController::ShowWebCamera(E_CamDeviceType camType) {
  mCamDeviceType = camType;
  StartCamera();
}

void CamDeviceController::ShowWebCameraRearFacing() {
  ShowWebCamera(E_CamDeviceType::eRear);
}

void CamDeviceController::SwitchWebCamera() {
  // Toggles between the two facings: rear 0 gives (0 + 1) % 2 = 1, front 1 gives 2 % 2 = 0.
  // eTypeCount is not reached.
  mCamDeviceType = static_cast<E_CamDeviceType>((static_cast<int>(mCamDeviceType) + 1) % 2);
  StartCamera();
}

void CamDeviceController::HideWebCamera() {
  // Stopped explicitly because the pointer is shared, so dropping this reference need not end the
  // feed.
  if (webcamTexture) webcamTexture->Stop();
  webcamTexture.reset();
}

void CamDeviceController::StartCamera() {
  StartRoutine(CameraRoutine());
}

engine::Routine CamDeviceController::CameraRoutine() {
  QZUtils::RequestCameraPermission();
  co_await engine::WaitFor(engine::DeviceCameras::RequestAuthorization());
  // Either check is enough to go on; the routine gives up when both say no. The old feed is closed
  // after this point, so a refusal leaves it running.
  if (!QZUtils::CheckPermission(kCameraPermission) && !engine::DeviceCameras::HasAuthorization())
    co_return;
  HideWebCamera();
  const auto devices = engine::DeviceCameras::Devices();
  engine::Log::Info("from nullptr test: cameraDevicesCount      " + std::to_string(devices.size()));
  std::string name;
  if (devices.empty()) {
    engine::Log::Info("from nullptr test: <color=red>没有找到可用的相机设备</color>");
    StartCamera();
  } else if (devices.size() == 1) {
    name = devices.front().name;
  } else {
    const bool wantFront = mCamDeviceType == E_CamDeviceType::eFrontFacing;
    for (const auto& d : devices) {
      engine::Log::Info("from nullptr test: Camera info: " + d.name + "  " +
                        (d.frontFacing ? "True" : "False"));
      // Keeps the first named device with the wanted facing; the loop runs on so that the rest are
      // logged too.
      if (name.empty() && d.frontFacing == wantFront && !d.name.empty()) name = d.name;
    }
    // With no match, a camera of the other facing is better than none.
    if (name.empty()) name = devices.front().name;
  }
  webcamTexture = std::make_shared<engine::CameraFeed>(name, engine::Screen::Width(),
                                                       engine::Screen::Height(), kFeedFps);
  engine::RawImage* raw = Image();
  if (raw) raw->SetTexture(webcamTexture->texture());
  RecalculateScale(raw);
  webcamTexture->Play();
  // The size is not real until the first frame arrives. Testing the pointer on each pass lets
  // HideWebCamera end the wait.
  while (webcamTexture && webcamTexture->width() <= kNotReadyWidth)
    co_await engine::WaitEndOfFrame();
  // Fitted again with the real size. The image is looked up afresh because frames have passed
  // since the first lookup.
  RecalculateScale(Image());
}

void CamDeviceController::RecalculateScale(engine::RawImage* rawImage) {
  if (!webcamTexture || !rawImage) return;
  rawImage->SetTexture(webcamTexture->texture());
  // Must come before rect() is read below, since the scale is relative to the image's native size.
  rawImage->SetNativeSize();
  auto* canvas = engine::FindFirstOfType<engine::Canvas>();
  auto* canvasRect = canvas ? canvas->sceneObject()->GetComponent<engine::UiTransform>() : nullptr;
  const engine::Rect c = canvasRect ? canvasRect->rect() : engine::Rect{};
  const engine::Rect i = rawImage->rect();
  const float tw = static_cast<float>(webcamTexture->width());
  const float th = static_cast<float>(webcamTexture->height());
  // A missing canvas or an empty image gives no scale to cover with.
  if (c.width <= 0 || c.height <= 0 || i.width <= 0 || i.height <= 0 || th <= 0) {
    engine::Log::Warning("CamDeviceController: no canvas or image size to cover", this);
    return;
  }
  // Covers rather than fits: a feed narrower in shape than the canvas matches its width, otherwise
  // its height. A 1280x720 feed on a 1080x1920 canvas has 1.78 against 0.56, so s = 1920 / 720 =
  // 2.67 and the width overflows to about 3413.
  const float s = tw / th < c.width / c.height ? c.width / i.width : c.height / i.height;
  engine::Log::Info(Number(tw) + "----webtexturewidth");
  engine::Log::Info(Number(th) + "-----webtextureHeight");
  engine::Log::Info(Number(c.height) + "rectHeight");
  engine::Log::Info(Number(c.width) + "rectwidth");
  engine::Log::Info(std::to_string(engine::Screen::Width()) + "displayWidth-----");
  engine::Log::Info(std::to_string(engine::Screen::Height()) + "displayHeights-----");
  // Stored as well as applied, because OnUpdate rewrites the local scale from this field while a
  // feed exists.
  mOriginalScale = {s, s, s};
  transform()->SetLocalScale(mOriginalScale);
}

void CamDeviceController::OnUpdate() {
  if (!webcamTexture) return;
  if (engine::RawImage* raw = Image(); raw && raw->texture() != webcamTexture->texture())
    raw->SetTexture(webcamTexture->texture());
  const bool turned = webcamTexture->videoRotationAngle() == 180;
  const bool front = engine::Application::Platform() == "Android" &&
                     mCamDeviceType == E_CamDeviceType::eFrontFacing;
  const engine::Vec3 flipped{mOriginalScale.x, -mOriginalScale.y, mOriginalScale.z};
  // The two conditions cancel out: a rear feed at 0 degrees or an Android front feed at 180 keeps
  // its scale, while a rear feed at 180 or an Android front feed at 0 is flipped in y.
  transform()->SetLocalScale(front == turned ? mOriginalScale : flipped);
}

void CamDeviceController::OnDestroy() {
  HideWebCamera();
}

void RegisterCamDeviceControllerType() {
  engine::Types::Register<CamDeviceController>("CamDeviceController").Base<engine::Behaviour>();
}

}  // namespace mossbay
