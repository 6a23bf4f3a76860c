/*
 * Playing feeds sit in one shared list, and a single BeginFrame hook walks it once a frame and
 * paints the next test picture into each feed's texture. The list and the hook id live in a
 * function-local static whose registered reset removes the hook and empties the list. Camera data
 * is read from the device profile on each query, but a feed copies its camera when constructed, so
 * a later profile change does not reach it.
 */
#include "engine/device/device_camera.h"

#include <algorithm>
#include <optional>

#include "engine/core/engine.h"
#include "engine/core/frame_hooks.h"
#include "engine/core/time.h"
#include "engine/device/java_bridge.h"
#include "engine/device/simulated_device.h"

namespace engine {
namespace {

struct Feeds {
  std::vector<CameraFeed*> playing;
  std::optional<FrameHookId> hook;
};

Feeds& F() {
  static Feeds f;
  static const bool registered = [] {
    StaticReset::Register(&f, [] {
      if (f.hook) FrameHooks::Remove(*f.hook);
      f.hook.reset();
      f.playing.clear();
    });
    return true;
  }();
  (void)registered;
  return f;
}

DeviceProfile CurrentProfile() {
  auto device = JavaBridge::Device();
  return device ? device->Profile() : DeviceProfile{};
}

// Done from the end of the frame after the one that asked.
class AuthorizationRequest : public AsyncOperation {
 public:
  AuthorizationRequest() : askedIn_(Time::FrameCount()) {}
  bool IsDone() const override { return Time::FrameCount() > askedIn_; }
  float Progress() const override { return IsDone() ? 1.f : 0.f; }

 private:
  std::int64_t askedIn_;
};

// Eight colour bars with a white band moving up a row each frame.
void Paint(Texture& t, std::int64_t frame) {
  static constexpr Color32 kBars[8] = {{255, 255, 255, 255}, {255, 255, 0, 255}, {0, 255, 255, 255},
                                       {0, 255, 0, 255},     {255, 0, 255, 255}, {255, 0, 0, 255},
                                       {0, 0, 255, 255},     {0, 0, 0, 255}};
  const int w = t.width(), h = t.height();
  const int band = static_cast<int>(frame % h);
  std::vector<Color32> pixels(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    Color32* row = pixels.data() + static_cast<std::size_t>(y) * w;
    if (y == band) {
      std::fill(row, row + w, Color32{255, 255, 255, 255});
      continue;
    }
    // The index stays below 8 because x < w. At w = 640, x = 79 gives 632 / 640 = 0 and x = 80
    // gives bar 1.
    for (int x = 0; x < w; ++x) row[x] = kBars[x * 8 / w];
  }
  t.SetPixels(std::move(pixels));
}

}  // namespace

std::vector<CameraDeviceInfo> DeviceCameras::Devices() {
  return CurrentProfile().cameras;
}

std::shared_ptr<AsyncOperation> DeviceCameras::RequestAuthorization() {
  return std::make_shared<AuthorizationRequest>();
}

bool DeviceCameras::HasAuthorization() {
  return CurrentProfile().cameraAuthorized;
}

CameraFeed::CameraFeed(std::string deviceName, int requestedWidth, int requestedHeight,
                       int requestedFps)
    : requestedWidth_(requestedWidth),
      requestedHeight_(requestedHeight),
      requestedFps_(requestedFps),
      texture_(Texture::Create(kPlaceholderSize, kPlaceholderSize)) {
  const auto devices = DeviceCameras::Devices();
  auto it = std::find_if(devices.begin(), devices.end(),
                         [&](const CameraDeviceInfo& d) { return d.name == deviceName; });
  if (it != devices.end()) {
    device_ = *it;
  } else if (!devices.empty()) {
    device_ = devices.front();
  } else {
    // Without cameras the asked name is kept, so deviceName() still returns it.
    device_.name = deviceName;
  }
  texture_->SetName("camera " + device_.name);
}

// The shared list holds raw pointers, so a feed has to leave it before it dies.
CameraFeed::~CameraFeed() {
  Stop();
}

void CameraFeed::Play() {
  // A second Play would list the feed twice and advance it two frames at a time.
  if (playing_) return;
  playing_ = true;
  Feeds& f = F();
  if (!f.hook) f.hook = FrameHooks::Add(FramePhase::BeginFrame, &CameraFeed::AdvanceAll);
  f.playing.push_back(this);
}

void CameraFeed::Stop() {
  if (!playing_) return;
  playing_ = false;
  auto& l = F().playing;
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

void CameraFeed::AdvanceAll() {
  // Walks a copy, since the live list may change during the pass, and looks each pointer up in the
  // live list before using it. A feed added meanwhile waits for the next frame.
  const auto feeds = F().playing;
  for (CameraFeed* feed : feeds)
    if (std::find(F().playing.begin(), F().playing.end(), feed) != F().playing.end())
      feed->NextFrame();
}

void CameraFeed::NextFrame() {
  // A new texture replaces the old one rather than resizing it, so a holder of the placeholder
  // keeps the placeholder. If creation fails, the frame count stays put and the next frame tries
  // again.
  if (frames_ == 0 || !texture_ || texture_->width() != device_.width ||
      texture_->height() != device_.height) {
    auto made = Texture::Create(device_.width, device_.height);
    if (!made) return;
    made->SetName("camera " + device_.name);
    texture_ = std::move(made);
  }
  Paint(*texture_, frames_);
  ++frames_;
}

}  // namespace engine
