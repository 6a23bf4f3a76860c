// Shared set-up for the device tests: a clean log, a device on the bridge whose messages are
// captured instead of queued, uninstalled again afterwards.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/device/java_bridge.h"
#include "engine/device/simulated_device.h"
#include "tests/support/log_capture.h"

namespace engine {

struct PostedMessage {
  std::string object;
  std::string message;
  std::string arg;
  bool operator==(const PostedMessage&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const PostedMessage& m) {
  return os << m.object << ":" << m.message << "(" << m.arg << ")";
}

class DeviceFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::ResetForTests();
    Log::BindMainThread();
    log_.Start();
  }
  void TearDown() override {
    JavaBridge::InstallDevice(nullptr);
    log_.Stop();
  }

  // A device built from `profile`, installed on the bridge, posting into posted_.
  std::shared_ptr<SimulatedDevice> Install(DeviceProfile profile = {}) {
    auto device = std::make_shared<SimulatedDevice>(std::move(profile));
    device->SetMessageSink(
        [this](std::string_view object, std::string_view message, std::string arg) {
          posted_.push_back({std::string(object), std::string(message), std::move(arg)});
        });
    JavaBridge::InstallDevice(device);
    return device;
  }

  std::vector<LogLine> Warnings() const {
    std::vector<LogLine> out;
    for (const LogLine& l : lines_) {
      if (l.level == LogLevel::Warning) out.push_back(l);
    }
    return out;
  }

  static constexpr const char* kBridge = "qz.utils.DUDorivurAndroidTessel";
  static constexpr const char* kChannel = "qz.utils.ChannelUtils";
  static constexpr const char* kAds = "qz.utils.AdUtils";
  static constexpr const char* kDisk = "qz.utils.DiskSpaceUtils";

  testing_support::LogCapture log_{false};
  std::vector<LogLine>& lines_ = log_.lines;
  std::vector<PostedMessage> posted_;
};

}  // namespace engine
