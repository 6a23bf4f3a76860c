// Online-services fixture: the content fixture's folders and scripted HTTP client, a simulated
// device, an open preference store and server settings pointing at "http://svc.test".
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/device/java_bridge.h"
#include "engine/device/simulated_device.h"
#include "engine/net/reachability.h"
#include "engine/storage/preference_store.h"
#include "src/foundation/extensions/server_setting_asset.h"
#include "tests/src/content/transfer/transfer_fixture.h"

namespace testing_support {

// Builds the state an online-services test starts from and takes it down again. The base setup
// runs first, because the folders written to here come from it; then the settings file,
// application identity, device and preference store follow. The store, the bridge's device and the
// reachability are global to the process, so teardown resets each of them.
class ServicesTest : public TransferTest {
 public:
  static constexpr const char* kServer = "http://svc.test";

  void SetUp() override {
    TransferTest::SetUp();
    mossbay::RegisterServerSettingTypes();
    WriteServerSettings(kServer);
    engine::Application::SetVersion("1.2.3");
    engine::Application::SetIdentifier("com.mossbay.kids");
    device = std::make_shared<engine::SimulatedDevice>(Profile());
    engine::JavaBridge::InstallDevice(device);
    ASSERT_TRUE(engine::PreferenceStore::Instance().Open(temp.path() / "prefs.db"));
  }
  void TearDown() override {
    TransferTest::TearDown();
    engine::PreferenceStore::ResetForTests();
    engine::JavaBridge::InstallDevice(nullptr);
    device.reset();
    // A test that went offline through SetOnline would otherwise leave the next one offline.
    engine::Reachability::Set(engine::NetworkReach::ViaLocalNetwork);
  }

  // Called from SetUp, so an override decides what the installed device reports; the package and
  // version here match those given to Application.
  virtual engine::DeviceProfile Profile() {
    engine::DeviceProfile p;
    p.advertisingId = "ad-00000a";
    p.packageName = "com.mossbay.kids";
    p.versionName = "1.2.3";
    p.channelName = "google";
    return p;
  }

  // Every address of the server settings set to `server`.
  void WriteServerSettings(const std::string& server) {
    std::ofstream(builtin / "ServerSettingAsset.asset")
        << R"({"type": "ServerSettingAsset", "fields": {"PromoteServer": ")" << server
        << R"(", "ReportServer": ")" << server << R"(", "AnalyticsServer": ")" << server
        << R"(", "TimeServer1": ")" << server << R"(/one", "TimeServer2": ")" << server
        << R"(/two", "MessageHost": ")" << server << R"("}})";
  }

  static void SetOnline(bool online) {
    engine::Reachability::Set(online ? engine::NetworkReach::ViaLocalNetwork
                                     : engine::NetworkReach::NotReachable);
  }

  std::shared_ptr<engine::SimulatedDevice> device;
};

}  // namespace testing_support
