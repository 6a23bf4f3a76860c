// The device's cameras, simulated: the list comes from the installed device profile, the
// engine's camera permission is asked for through an operation that completes a frame later,
// and a feed shows a camera's frames, a generated test pattern that moves with every frame.
// Like a real camera, a feed is a 16 x 16 placeholder until its first frame arrives, one frame
// after it starts playing. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/core/async_operation.h"
#include "engine/device/device_profile.h"

namespace engine {

class DeviceCameras {
 public:
  // The installed device's cameras; the profile defaults without a device.
  static std::vector<CameraDeviceInfo> Devices();
  // Asks for the engine's camera permission; the answer (the profile's) is known once done.
  static std::shared_ptr<AsyncOperation> RequestAuthorization();
  static bool HasAuthorization();

 private:
  DeviceCameras() = delete;
};

class CameraFeed {
 public:
  static constexpr int kPlaceholderSize = 16;
  // A feed of the named camera (empty or unknown: the first one).
  CameraFeed(std::string deviceName, int requestedWidth, int requestedHeight, int requestedFps);
  ~CameraFeed();
  CameraFeed(const CameraFeed&) = delete;
  CameraFeed& operator=(const CameraFeed&) = delete;

  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }
  const std::string& deviceName() const { return device_.name; }
  int requestedWidth() const { return requestedWidth_; }
  int requestedHeight() const { return requestedHeight_; }
  int requestedFps() const { return requestedFps_; }
  // The current picture: the placeholder until the first frame, then one of the camera's size.
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  int width() const { return texture_ ? texture_->width() : 0; }
  int height() const { return texture_ ? texture_->height() : 0; }
  int videoRotationAngle() const { return device_.rotation; }
  std::int64_t framesShown() const { return frames_; }

  // The frame's camera step: every playing feed shows its next frame. The frame calls it.
  static void AdvanceAll();

 private:
  void NextFrame();
  CameraDeviceInfo device_;
  int requestedWidth_, requestedHeight_, requestedFps_;
  std::shared_ptr<Texture> texture_;
  bool playing_ = false;
  std::int64_t frames_ = 0;
};

}  // namespace engine
