// Through the engine's message queue: what the device posts reaches the receiving object at
// the start of the next frame, not before.
#include <gtest/gtest.h>

#include "device_fixture.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace engine {
namespace {

using std::string_literals::operator""s;

// Keeps what arrives in order of arrival; the prefix tells the two handlers apart in one list.
class DeviceReceiver : public Behaviour {
 public:
  void OnNativeCallback(const MessageArg& arg) {
    // The argument must hold a string, otherwise std::get throws.
    received.push_back("Native_Callback:" + std::get<std::string>(arg));
  }
  void OnBackground() { received.push_back("background"); }

  std::vector<std::string> received;
};

class DeviceMessagesTest : public DeviceFixture {
 protected:
  void SetUp() override {
    DeviceFixture::SetUp();
    Engine::Init();
    // The type and its message names have to be registered before the component is added and the
    // first message is delivered.
    Types::Register<DeviceReceiver>("DeviceReceiver")
        .Base<Behaviour>()
        .Message("Native_Callback", &DeviceReceiver::OnNativeCallback)
        .Message("ApplicationDidEnterBackground", &DeviceReceiver::OnBackground);
    // Posts are addressed by object name, so this must equal the profile's default receiver.
    receiver_ = SceneObject::Create("_DUDorivurTessel_")->AddComponent<DeviceReceiver>();
  }
  void TearDown() override {
    // Torn down in reverse order of set-up, the engine before the device and the log.
    Engine::Shutdown();
    DeviceFixture::TearDown();
  }

  // A device that posts through the engine's queue, as the host's does.
  std::shared_ptr<SimulatedDevice> InstallQueued(DeviceProfile profile = {}) {
    // No message sink is set here, in contrast to Install, so posts take the engine's queue.
    auto device = std::make_shared<SimulatedDevice>(std::move(profile));
    JavaBridge::InstallDevice(device);
    return device;
  }

  DeviceReceiver* receiver_ = nullptr;
};

TEST_F(DeviceMessagesTest, CallbackAnswersArriveInTheNextFrame) {
  DeviceProfile p;
  // Both answers belong to action 42. A missing tag is sent as 0, so the first becomes tag 0,
  // value admob, action 119, joined by the separator.
  p.callbacks[42] = {{std::nullopt, "admob", 119}, {std::nullopt, "admob", 120}};
  InstallQueued(p);

  JavaBridge::CallStatic(kBridge, "android_callaction_void", {42, ""s});
  EXPECT_TRUE(receiver_->received.empty());
  Engine::Tick(0.02f);
  const std::vector<std::string> expected = {"Native_Callback:0#$#admob#$#119",
                                             "Native_Callback:0#$#admob#$#120"};
  EXPECT_EQ(receiver_->received, expected);
  // A second frame adds nothing, so a message is delivered once.
  Engine::Tick(0.02f);
  EXPECT_EQ(receiver_->received.size(), 2u);
}

TEST_F(DeviceMessagesTest, NotificationsArriveInTheNextFrame) {
  auto device = InstallQueued();
  // The two posts use different handlers, and the expected list also checks that they keep their
  // order.
  device->PostNotification(kEnterBackgroundMessage);
  device->PostCallback(1, "ok", 3);
  EXPECT_TRUE(receiver_->received.empty());
  Engine::Tick(0.02f);
  const std::vector<std::string> expected = {"background", "Native_Callback:1#$#ok#$#3"};
  EXPECT_EQ(receiver_->received, expected);
}

}  // namespace
}  // namespace engine
