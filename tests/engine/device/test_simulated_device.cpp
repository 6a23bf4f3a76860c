// The simulated device answers from its facts and script, records every call in order and
// posts its callback answers to the receiving object.
#include <gtest/gtest.h>

#include "device_fixture.h"

namespace engine {
namespace {

using std::string_literals::operator""s;

// Each test installs a device first and then talks to it through JavaBridge, as engine code would.
// The device handle that Install returns is used only to change answers or to read the record.
class SimulatedDeviceTest : public DeviceFixture {
 protected:
  // Builds a new profile on each call, so a test can edit its copy without changing what the
  // others start from.
  static DeviceProfile Facts() {
    DeviceProfile p;
    p.versionName = "3.1.4";
    p.packageName = "com.example.kids";
    p.os = "Android OS 12";
    p.advertisingId = "";
    p.androidId = "a1b2";
    p.channelName = "googleplay";
    p.channelLanguage = "english";
    p.network = NetworkState::Cellular;
    p.hasNotch = true;
    p.notchSize = 88;
    return p;
  }

  // Asks through the string-returning bridge method, so an Ask also lands in the device's call
  // record. std::nullopt stands for a null answer, which is different from an empty string.
  static std::optional<std::string> Ask(std::int32_t action) {
    return JavaBridge::CallStaticString(kBridge, "android_callaction_retstring", {action, ""s});
  }
};

TEST_F(SimulatedDeviceTest, FactsAnswerTheirActions) {
  Install(Facts());
  // The flags and numbers of the profile come back as text: hasNotch gives "Y" for 1501 and
  // notchSize 88 gives "88" for 1502. Nothing in Facts() answers 33 and 36, so they must give
  // null.
  const std::pair<std::int32_t, std::optional<std::string>> cases[] = {
      {18, "3.1.4"},
      {73, "com.example.kids"},
      {106, "Android OS 12"},
      {105, ""},
      {112, "a1b2"},
      {126, "googleplay"},
      {1402, "english"},
      {64, "Y"},
      {104, "N"},
      {1501, "Y"},
      {1502, "88"},
      {33, std::nullopt},
      {36, std::nullopt},
  };
  // All rows share this one assertion, so the action is streamed to tell which row failed.
  for (const auto& [action, expected] : cases) EXPECT_EQ(Ask(action), expected) << action;
}

TEST_F(SimulatedDeviceTest, AbsentFactsAndNullAnswersGiveNull) {
  DeviceProfile p = Facts();
  p.packageName.reset();
  p.answers[126] = std::nullopt;  // an explicit null removes the channel fact's answer
  p.answers[18] = "9.9";          // an explicit answer wins over the fact
  Install(p);
  EXPECT_EQ(Ask(73), std::nullopt);
  EXPECT_EQ(Ask(126), std::nullopt);
  EXPECT_EQ(Ask(18), "9.9");
}

TEST_F(SimulatedDeviceTest, AnswersChangeAtRunTime) {
  auto device = Install(Facts());
  device->SetAnswer(52, "1");
  EXPECT_EQ(Ask(52), "1");
  device->SetAnswer(52, "0");
  EXPECT_EQ(Ask(52), "0");
  // A null set at run time replaces the earlier "0", so the old answer does not linger.
  device->SetAnswer(52, std::nullopt);
  EXPECT_EQ(Ask(52), std::nullopt);

  // Action 64 answers "Y" for either kind of connection, 104 for Wifi alone: Cellular gave Y and N
  // in the facts test, Wifi gives Y and Y, None gives N and N.
  device->SetNetwork(NetworkState::Wifi);
  EXPECT_EQ(Ask(64), "Y");
  EXPECT_EQ(Ask(104), "Y");
  device->SetNetwork(NetworkState::None);
  EXPECT_EQ(Ask(64), "N");
  EXPECT_EQ(Ask(104), "N");
  EXPECT_EQ(device->Network(), NetworkState::None);
}

TEST_F(SimulatedDeviceTest, CallRecordKeepsOrderArgumentsAndAnswers) {
  auto device = Install(Facts());
  JavaBridge::CallStatic(kBridge, "android_callaction_void", {12, "1,-2,-1,0,0,id,0,0"s});
  Ask(18);
  JavaBridge::CallStatic(kBridge, "android_callaction_void_callback", {3, 7, "t|m"s});
  // A method the device does not know is still recorded. Its last field is false, which tells it
  // from a known void call, whose answer is null as well.
  JavaBridge::CallStaticString(kBridge, "nope", {1, ""s});

  const std::vector<JavaCall> expected = {
      {kBridge,
       "android_callaction_void",
       {12, "1,-2,-1,0,0,id,0,0"s},
       JavaType::Void,
       std::nullopt,
       true},
      {kBridge, "android_callaction_retstring", {18, ""s}, JavaType::String, "3.1.4"s, true},
      {kBridge,
       "android_callaction_void_callback",
       {3, 7, "t|m"s},
       JavaType::Void,
       std::nullopt,
       true},
      {kBridge, "nope", {1, ""s}, JavaType::String, std::nullopt, false},
  };
  // Comparing whole vectors checks order, arguments and count at once, so a stray extra record
  // would fail too.
  EXPECT_EQ(device->Calls(), expected);
  device->ClearCalls();
  EXPECT_TRUE(device->Calls().empty());
  // Clearing empties the record but does not stop recording: the next call is entry one.
  Ask(18);
  EXPECT_EQ(device->Calls().size(), 1u);
}

// Sending an action posts its scripted answers in order; the tag defaults to the call's tag
// for a callback-style call and to 0 otherwise, the action to the one sent.
TEST_F(SimulatedDeviceTest, SentActionsPostTheirCallbackAnswers) {
  DeviceProfile p;
  // The three fields are tag, value and action. Sent below with tag 7, this answer takes both
  // defaults and becomes "7#$#Y#$#3".
  p.callbacks[3] = {{std::nullopt, "Y", std::nullopt}};
  // One action can post several answers, each under an action of its own. The last one sets its
  // tag to 2 and has an empty value, so its separators stand side by side in "2#$##$#55" and there
  // are still three fields.
  p.callbacks[51] = {{std::nullopt, "admob", 54}, {std::nullopt, "admob", 53}, {2, "", 55}};
  Install(p);

  JavaBridge::CallStatic(kBridge, "android_callaction_void_callback", {3, 7, "t|m"s});
  JavaBridge::CallStatic(kBridge, "android_callaction_void", {51, "coins"s});
  JavaBridge::CallStatic(kBridge, "android_callaction_void", {13, ""s});  // nothing scripted

  const std::vector<PostedMessage> expected = {
      {"_DUDorivurTessel_", "Native_Callback", "7#$#Y#$#3"},
      {"_DUDorivurTessel_", "Native_Callback", "0#$#admob#$#54"},
      {"_DUDorivurTessel_", "Native_Callback", "0#$#admob#$#53"},
      {"_DUDorivurTessel_", "Native_Callback", "2#$##$#55"},
  };
  EXPECT_EQ(posted_, expected);
}

TEST_F(SimulatedDeviceTest, CallbackAnswersChangeAtRunTime) {
  auto device = Install();
  ASSERT_TRUE(device->SetCallbackAnswers(6001, {{std::nullopt, "N", 6002}}));
  JavaBridge::CallStatic(kBridge, "android_callaction_void", {6001, "android.permission.CAMERA"s});
  // An empty list takes the script away, so the second send posts nothing and the count below
  // stays at one.
  ASSERT_TRUE(device->SetCallbackAnswers(6001, {}));
  JavaBridge::CallStatic(kBridge, "android_callaction_void", {6001, "android.permission.CAMERA"s});
  ASSERT_EQ(posted_.size(), 1u);
  EXPECT_EQ(posted_[0].arg, "0#$#N#$#6002");
}

// A value holding the separator would no longer split into three fields: it is refused.
TEST_F(SimulatedDeviceTest, SeparatorInValuesIsRefused) {
  auto device = Install();
  ASSERT_TRUE(device->SetCallbackAnswers(3, {{std::nullopt, "ok", std::nullopt}}));
  EXPECT_FALSE(device->SetCallbackAnswers(3, {{std::nullopt, "a#$#b", std::nullopt}}));
  // A refused list leaves the one set before it in place.
  EXPECT_EQ(device->CallbackAnswers(3).at(0).value, "ok");
  EXPECT_FALSE(device->PostCallback(1, "x#$#y", 3));
  EXPECT_TRUE(posted_.empty());
  // One warning for each refusal above, counted before the device below is built.
  EXPECT_EQ(Warnings().size(), 2u);

  DeviceProfile p;
  p.callbacks[3] = {{std::nullopt, "a#$#b", std::nullopt}};
  // A constructor has no result to refuse with, so the bad list shows up as no answers at all.
  SimulatedDevice built(p);
  EXPECT_TRUE(built.CallbackAnswers(3).empty());
}

TEST_F(SimulatedDeviceTest, PostsGoToTheReceiverByName) {
  auto device = Install();
  device->PostCallback(5, "abc", 120);
  // The one-argument form posts its text as it stands, so separators are allowed here.
  device->PostCallback("only#$#two");
  device->PostNotification(kEnterBackgroundMessage);
  // The new name applies to later posts only; the three already made keep the old receiver.
  device->SetReceiverName("OtherReceiver");
  device->PostNotification(kEnterForegroundMessage);

  const std::vector<PostedMessage> expected = {
      {"_DUDorivurTessel_", "Native_Callback", "5#$#abc#$#120"},
      {"_DUDorivurTessel_", "Native_Callback", "only#$#two"},
      {"_DUDorivurTessel_", "ApplicationDidEnterBackground", ""},
      {"OtherReceiver", "ApplicationWillEnterForeground", ""},
  };
  EXPECT_EQ(posted_, expected);
}

TEST_F(SimulatedDeviceTest, LoadProfileGivesADeviceOrTheError) {
  SimulatedDevice::LoadResult good = SimulatedDevice::LoadProfile(DEFAULT_DEVICE_PROFILE);
  // Stops here on failure, since the next lines dereference the device.
  ASSERT_TRUE(good.ok()) << good.error;
  EXPECT_EQ(good.device->Answer(126), "googleplay");
  EXPECT_EQ(good.device->Answer(1402), "english");

  SimulatedDevice::LoadResult bad = SimulatedDevice::LoadProfileText(R"({"network": 1})");
  EXPECT_FALSE(bad.ok());
  EXPECT_NE(bad.error.find("network"), std::string::npos);
}

}  // namespace
}  // namespace engine
