// Engine world plus a simulated device on the Java bridge. The device's answers travel as real
// engine messages (delivered in the next frame) unless a test sets its own sink.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/device/java_bridge.h"
#include "engine/device/simulated_device.h"
#include "tests/support/engine_fixture.h"

namespace testing_support {

class BridgeTest : public EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    device = std::make_shared<engine::SimulatedDevice>(Profile());
    engine::JavaBridge::InstallDevice(device);
  }
  void TearDown() override {
    engine::JavaBridge::InstallDevice(nullptr);
    device.reset();
    EngineTest::TearDown();
  }

  // The profile the device starts from; override to change it.
  virtual engine::DeviceProfile Profile() { return {}; }

  // The calls the device saw, in order, and only those with `method` when given.
  std::vector<engine::JavaCall> Calls(const std::string& method = {}) const {
    std::vector<engine::JavaCall> out;
    for (engine::JavaCall& call : device->Calls()) {
      if (method.empty() || call.method == method) out.push_back(std::move(call));
    }
    return out;
  }

  std::shared_ptr<engine::SimulatedDevice> device;
};

}  // namespace testing_support
