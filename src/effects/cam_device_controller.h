// CamDeviceController: shows the device's front or rear camera live on the object's raw UI
// image, after asking for the camera permission, sized to cover the first canvas and mirrored
// as the camera's orientation asks. Main thread only.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/device/device_camera.h"
#include "engine/ui/image.h"

namespace mossbay {

enum class E_CamDeviceType { eRear = 0, eFrontFacing = 1, eTypeCount = 2 };

class CamDeviceController : public engine::Behaviour {
 public:
  // The feed a first frame is this narrow or narrower before it arrives.
  static constexpr int kNotReadyWidth = 16;
  static constexpr int kFeedFps = 40;

  std::shared_ptr<engine::CameraFeed> webcamTexture;
  E_CamDeviceType mCamDeviceType = E_CamDeviceType::eRear;
  engine::Vec3 mOriginalScale{0, 0, 0};

  void ShowWebCamera(E_CamDeviceType camType);
  void ShowWebCameraRearFacing();
  void SwitchWebCamera();
  void HideWebCamera();
  // Native size, then scaled to cover the first canvas; nothing without a feed.
  void RecalculateScale(engine::RawImage* rawImage);

  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  engine::Routine CameraRoutine();
  void StartCamera();
  engine::RawImage* Image() const;
};

void RegisterCamDeviceControllerType();

}  // namespace mossbay
