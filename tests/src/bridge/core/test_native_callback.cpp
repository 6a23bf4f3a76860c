/*
 * Feeds answer texts of the form tag#$#value#$#action into Native_Callback and checks where each
 * one ends up. An action that HandleActionCallback knows changes the listener volume, stored
 * source strings or events, while an unknown one goes to the single handler stored by the last
 * callback-style send. A text that does not split into exactly three usable fields is dropped
 * before it touches either path. The slot, the sources, the events and the volume are all static,
 * so the order of calls inside a test matters. The last test covers the other direction, from the
 * game to the device.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "src/bridge/audio/qz_sound2d.h"
#include "src/bridge/qz_application.h"
#include "src/bridge/qz_utils.h"
#include "tests/support/bridge_fixture.h"

namespace mossbay {
namespace {

using Answer = std::pair<int, std::string>;

// Records every message it receives, with its argument.
class Listener : public engine::Behaviour {
 public:
  bool OnAny(std::string_view name, const engine::MessageArg& arg) {
    const auto* text = std::get_if<std::string>(&arg);
    got.emplace_back(std::string(name), text ? *text : std::string("<none>"));
    return true;
  }
  std::vector<std::pair<std::string, std::string>> got;
};

class NativeCallbackTest : public testing_support::BridgeTest {
 public:
  void SetUp() override {
    BridgeTest::SetUp();
    // The AnyMessage registration routes broadcasts to OnAny; without it the listener would record
    // nothing.
    engine::Types::Register<Listener>("NativeCallbackListener")
        .Base<engine::Behaviour>()
        .AnyMessage(&Listener::OnAny);
    // The volume belongs to the whole process. Starting from 1 lets a test see a mute as a change
    // to 0.
    engine::AudioListener::SetVolume(1.f);
  }
  void TearDown() override {
    // A test may end muted, so full volume is put back for whatever runs next.
    engine::AudioListener::SetVolume(1.f);
    BridgeTest::TearDown();
  }

  // Every unhandled answer lands here once a callback-style send stored it.
  void TakeSlot(int action = QZUtils::ACTION_VOID_CALLBACK_DIALOG_YESNO) {
    // The stored handler captures this fixture, so it must not be called once the test object is
    // gone.
    QZUtils::CallAction_Void_Callback(action, 1, "t|m", [this](int tag, const std::string& value) {
      answers.emplace_back(tag, value);
    });
  }

  std::vector<Answer> answers;
};

TEST_F(NativeCallbackTest, MalformedAnswersAreDroppedAndChangeNothing) {
  TakeSlot();
  QZUtils::interstitialSource = "before";
  // Three well-formed fields, 102408 characters in all. Only the size can be the reason for
  // dropping this one.
  const std::string huge = "1#$#" + std::string(100 * 1024, 'x') + "#$#3";
  for (const std::string& text : std::vector<std::string>{
           "1#$#ok",                // two fields
           "1#$#a#$#b#$#120",       // four fields
           "1#$#2#$#3#$#120",       // four fields, all numbers: never read as the first three
           "0#$#7#$#119#$#119",     // the same with a handled action in third place
           "1#$#2#$#3#$#",          // an empty fourth field
           "x#$#ok#$#3",            // tag not a number
           "#$##$#",                // three empty fields
           "1#$#ok#$#3a",           // action with trailing text
           " 1#$#ok#$#3",           // leading space
           "1#$#ok#$#99999999999",  // action out of 32-bit range
           "",                      // nothing at all
           huge,
       }) {
    // A wrong split would show in one of the checks below. Taking the last field of
    // "1#$#a#$#b#$#120" as the action would change the source, and reading "0#$#7#$#119#$#119" as
    // its first three fields would mute the sound.
    QZUtils::Native_Callback(text);
  }
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(QZUtils::interstitialSource, "before");
  EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 1.f);
  EXPECT_EQ(CountLogged("Native_Callback: dropped"), 1);  // only the huge one says why
}

TEST_F(NativeCallbackTest, PendingSlotTakesEveryUnhandledAnswerUntilReplaced) {
  TakeSlot();
  ASSERT_EQ(Calls("android_callaction_void_callback").size(), 1u);
  QZUtils::Native_Callback("1#$#ok#$#3");
  QZUtils::Native_Callback("-7#$##$#3");  // empty value, negative tag
  // The first answer does not use up the slot, so both arrive, in order and with their own tags.
  EXPECT_EQ(answers, (std::vector<Answer>{{1, "ok"}, {-7, ""}}));

  // A handled action never reaches the slot.
  QZUtils::Native_Callback("0#$#src#$#121");
  EXPECT_EQ(answers.size(), 2u);

  // An "OK" dialog sends with no handler: the slot is emptied and later answers are dropped.
  QZUtils::CallAction_Void_Callback(QZUtils::ACTION_VOID_CALLBACK_DIALOG_OK, -1, "t|m");
  // Action 7 is one that HandleActionCallback does not handle, so a handler still in the slot
  // would have received this.
  QZUtils::Native_Callback("1#$#ok#$#7");
  EXPECT_EQ(answers.size(), 2u);
  EXPECT_FALSE(QZUtils::last_callback_delegate());
}

TEST_F(NativeCallbackTest, InterstitialAndRewardAnswersMoveVolumeSourcesAndEvents) {
  std::vector<std::string> events;
  QZUtils::OnInterstitialStart.Subscribe([&] { events.push_back("start"); });
  QZUtils::OnInterstitialStop.Subscribe([&] { events.push_back("stop"); });
  QZUtils::OnGetFreeRewardVideoCallback.Subscribe([&](const std::string& key, int tag) {
    events.push_back("reward " + key + " " + std::to_string(tag));
  });
  QZUtils::OnGetFreeRewardVideoClose.Subscribe([&](const std::string& key, int tag) {
    events.push_back("close " + key + " " + std::to_string(tag));
  });

  // Action 119 mutes and raises the start event; 120 below restores the volume, stores its value
  // as the source and raises the stop event.
  QZUtils::Native_Callback("0#$#inter#$#119");
  EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 0.f);
  QZUtils::Native_Callback("5#$#abc#$#120");  // the tag plays no part
  EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 1.f);
  EXPECT_EQ(QZUtils::interstitialSource, "abc");

  // The reward and close events carry this remembered key, not the value in the message. Below,
  // "grant" becomes the video source while the event reports "coins".
  QZUtils::s_lastWatchGetFreeLockKey = "coins";
  QZUtils::Native_Callback("2#$#video#$#54");
  EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 0.f);
  QZUtils::Native_Callback("3#$#grant#$#53");
  EXPECT_TRUE(QZUtils::s_getFreeUnlockedMap["coins"]);
  EXPECT_EQ(QZUtils::rewardedVideoSource, "grant");

  // The master mute keeps the sound off when the video closes.
  QZSound2D::SetMute(true);
  QZUtils::Native_Callback("4#$#closed#$#55");
  EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 0.f);
  QZSound2D::SetMute(false);
  // With the master mute lifted, action 95 brings the volume back even though its value is empty.
  QZUtils::Native_Callback("0#$##$#95");
  EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 1.f);

  // The exact list also shows that actions 54 and 95 raise none of these four events. The numbers
  // 3 and 4 are the tags of the reward and close answers.
  EXPECT_EQ(events, (std::vector<std::string>{"start", "stop", "reward coins 3", "close coins 4"}));
}

TEST_F(NativeCallbackTest, AdClickShareAndPermissionAnswers) {
  std::vector<int> clicks;
  std::vector<std::pair<bool, std::string>> shares;
  std::vector<bool> permissions;
  QZUtils::OnAdsClick.Subscribe([&](int n) { clicks.push_back(n); });
  QZUtils::OnShareResultCallback.Subscribe(
      [&](bool ok, const std::string& msg) { shares.emplace_back(ok, msg); });
  QZUtils::OnRequestCameraPermissionCallback.Subscribe([&](bool ok) { permissions.push_back(ok); });

  struct Case {
    std::string value;
    std::vector<int> clicks;
    std::string source;
  };
  // The rows share adClickSource and must stay in this order: "4" expects the "banner" left by the
  // row before it.
  for (const Case& c : std::vector<Case>{
           {"3|banner", {3}, "banner"},
           {"4", {4}, "banner"},    // no bar: the source stays
           {"x|feed", {}, "feed"},  // not a number: no raise, source still stored
           {"5|a|b", {5}, "a"},     // the second part only
       }) {
    clicks.clear();
    QZUtils::Native_Callback("0#$#" + c.value + "#$#122");
    EXPECT_EQ(clicks, c.clicks) << c.value;
    EXPECT_EQ(QZUtils::adClickSource, c.source) << c.value;
  }

  // A share reads its result from the tag, 1 or 0, and passes the value on as the message. A
  // permission answer has tag 0 both times and is decided by "Y" or "N" in the value.
  QZUtils::Native_Callback("1#$#posted#$#999");
  QZUtils::Native_Callback("0#$#failed#$#999");
  QZUtils::Native_Callback("0#$#Y#$#6002");
  QZUtils::Native_Callback("0#$#N#$#6002");
  EXPECT_EQ(shares,
            (std::vector<std::pair<bool, std::string>>{{true, "posted"}, {false, "failed"}}));
  EXPECT_EQ(permissions, (std::vector<bool>{true, false}));
}

TEST_F(NativeCallbackTest, HandledActionsAnswerTrueWithoutSubscribersOrApplication) {
  for (int action : {16, 53, 54,  55,  68,  69,  70,  74,  81,  84,  87,  91,
                     94, 95, 119, 120, 121, 122, 131, 141, 142, 999, 6002}) {
    EXPECT_TRUE(QZUtils::HandleActionCallback(0, "", action)) << action;
  }
  EXPECT_TRUE(engine::Engine::QuitRequested());  // action 16
  // Action 56 answers false here, yet the broadcast test shows it never reaches the slot, so
  // Native_Callback treats it apart from the other unhandled actions.
  for (int action : {0, 3, 7, 30, 56, 1101, -1}) {
    EXPECT_FALSE(QZUtils::HandleActionCallback(0, "", action)) << action;
  }
}

TEST_F(NativeCallbackTest, BackWithNotificationBroadcastsEverythingAfterTheFirstComma) {
  auto* a = engine::SceneObject::Create("a")->AddComponent<Listener>();
  auto* inactive = engine::SceneObject::Create("b");
  auto* b = inactive->AddComponent<Listener>();
  // The component is on the object before it is switched off, so an empty list means that inactive
  // objects are passed over.
  inactive->SetActive(false);
  // A filled slot makes it visible if action 56 falls through to the handler.
  TakeSlot();

  // The text splits at the first comma into the message name "OnNotice" and the argument "x,y".
  // Without a comma nothing is broadcast.
  QZUtils::Native_Callback("0#$#OnNotice,x,y#$#56");
  QZUtils::Native_Callback("0#$#NoComma#$#56");
  EXPECT_EQ(a->got, (std::vector<std::pair<std::string, std::string>>{{"OnNotice", "x,y"}}));
  EXPECT_TRUE(b->got.empty());
  EXPECT_TRUE(answers.empty());  // action 56 never reaches the slot
}

TEST_F(NativeCallbackTest, VoidSendLogsAfterTheCallAndQuestionsReturnTheAnswer) {
  QZUtils::CallAction_Void(QZUtils::_ACTION_VOID_SHOW_ADS, "1,-2,-1,0,0,id,0,0");
  const auto calls = Calls("android_callaction_void");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].className, "qz.utils.DUDorivurAndroidTessel");
  // The action travels as a 32-bit integer, followed by the parameter text unchanged. The log line
  // below repeats both.
  EXPECT_EQ(calls[0].args, (engine::JavaArgs{std::int32_t{12}, std::string("1,-2,-1,0,0,id,0,0")}));
  EXPECT_TRUE(Logged("android_callaction_void: 12, param:1,-2,-1,0,0,id,0,0"));

  device->SetAnswer(QZUtils::_ACTION_RETSTR_ADS_VISIBLE, "Y");
  EXPECT_EQ(QZUtils::CallAction_Retstr(QZUtils::_ACTION_RETSTR_ADS_VISIBLE), "Y");
  // A device without an answer gives no value, which callers can tell apart from an empty string.
  device->SetAnswer(QZUtils::_ACTION_RETSTR_ADS_VISIBLE, std::nullopt);
  EXPECT_EQ(QZUtils::CallAction_Retstr(QZUtils::_ACTION_RETSTR_ADS_VISIBLE), std::nullopt);
}

}  // namespace
}  // namespace mossbay
