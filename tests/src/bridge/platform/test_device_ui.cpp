/*
 * Calls the QZUtils device actions and compares the exact action number and joined parameter each
 * one sends, as the fixture recorded them. Plain sends and sends with a tag are recorded under two
 * Java names, so a test for silence may have to check both. Replies are played by giving
 * Native_Callback a tag, a value and an action joined with "#$#". The random pick and the reminder
 * schedule depend on their arguments alone and need no fixture.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "src/bridge/platform/local_notification_schedule.h"
#include "src/bridge/platform/qz_utils_device.h"
#include "tests/support/bridge_fixture.h"

namespace mossbay {
namespace {

using engine::JavaArgs;

class DeviceUiTest : public testing_support::BridgeTest {
 protected:
  // The (action, param) of every void send, in order.
  std::vector<JavaArgs> VoidSends() const {
    std::vector<JavaArgs> out;
    for (engine::JavaCall& call : Calls("android_callaction_void")) out.push_back(call.args);
    return out;
  }
  // These sends carry three arguments, (action, tag, param): the tag travels apart from the joined
  // text.
  std::vector<JavaArgs> CallbackSends() const {
    std::vector<JavaArgs> out;
    for (engine::JavaCall& call : Calls("android_callaction_void_callback")) {
      out.push_back(call.args);
    }
    return out;
  }
  static JavaArgs Void(int action, std::string param) {
    return {std::int32_t{action}, std::move(param)};
  }
};

TEST_F(DeviceUiTest, OpenUrlTrimsAndMarksInAppOpening) {
  // Blanks and tabs around the address are cut, and true adds "|||1" behind it. The scheme matches
  // in any case, yet the address is sent as written.
  QZUtils::OpenURL("  https://example.org/a?b=1 \t", true);
  QZUtils::OpenURL("market://details?id=com.x");
  QZUtils::OpenURL("HTTP://example.org");
  EXPECT_EQ(VoidSends(), (std::vector<JavaArgs>{Void(1, "https://example.org/a?b=1|||1"),
                                                Void(1, "market://details?id=com.x"),
                                                Void(1, "HTTP://example.org")}));
}

// Links that are not http, https or the store, or that would forge the in-app flag, are refused.
TEST_F(DeviceUiTest, OpenUrlRefusesOtherSchemesAndSeparators) {
  // The last address has an allowed scheme and is refused for the marker it already holds.
  for (const char* url : {"javascript:alert(1)", "file:///data/x", "intent://x#Intent;end",
                          "www.example.org", "", "https://example.org/|||1"}) {
    QZUtils::OpenURL(url, false);
  }
  EXPECT_TRUE(VoidSends().empty());
  EXPECT_EQ(CountLogged("OpenURL: refused"), 6);
}

TEST_F(DeviceUiTest, JoinedParametersAreBuiltExactly) {
  // Without a file the fourth field is empty, which leaves the closing bar. The one-argument form
  // takes text that is already joined, so bars are allowed there.
  QZUtils::SendEMail("a@b.c", "Hi", "Body, text");
  QZUtils::SendEMail("to|subject|content|file");
  QZUtils::UmengEvent("level_done", {"3", "star"});
  QZUtils::UmengEvent("opened", {});
  QZUtils::GameCenterSubmitScore(1234567890123, "best");
  QZUtils::GameCenterSubmitAchievement(50.5f, "gold");
  // Progress is written with two decimals; the float nearest to 12.345 lies slightly above it, so
  // it rounds up to 12.35.
  QZUtils::GameCenterSubmitAchievement(12.345f, "silver");
  QZUtils::RequestCameraPermission();
  EXPECT_EQ(VoidSends(), (std::vector<JavaArgs>{
                             Void(2, "a@b.c|Hi|Body, text|"),
                             Void(2, "to|subject|content|file"),
                             Void(43, "level_done,3,star"),
                             Void(43, "opened"),
                             Void(61, "1234567890123,best"),
                             Void(62, "50.50,gold"),
                             Void(62, "12.35,silver"),
                             Void(6001, "android.permission.CAMERA"),
                         }));
}

// A value holding its own separator would shift the device side's fields: nothing is sent.
TEST_F(DeviceUiTest, ValuesHoldingTheirSeparatorAreRefused) {
  // Each action looks for its own separator: the bar in mail, dialogs and the camera, the comma in
  // events and scores. An event's name is checked as well as its values.
  QZUtils::SendEMail("a@b.c", "x|y");
  QZUtils::UmengEvent("ev", {"ok", "a,b"});
  QZUtils::UmengEvent("e,v", {});
  QZUtils::GameCenterSubmitScore(1, "a,b");
  QZUtils::ShowMessageBox("Title|", "Message");
  QZUtils::ShowARCamera(5, "top|x.png");
  EXPECT_TRUE(VoidSends().empty());
  EXPECT_TRUE(CallbackSends().empty());
  EXPECT_EQ(CountLogged("refused a value holding the separator"), 6);
}

TEST_F(DeviceUiTest, EmptyParameterActions) {
  QZUtils::RegisterNotification();
  QZUtils::ClearAllLocalNotifications();
  QZUtils::GameCenterLogin();
  QZUtils::GameCenterShowLeaderBoard();
  QZUtils::GameCenterShowAchievement();
  QZUtils::ShowHuaweiSignInButton();
  QZUtils::HideHuaweiSignInButton();
  // These two calls send nothing, so nine calls leave seven sends.
  QZUtils::PlayUIImpactFeedback(1);
  QZUtils::AddLocalNotification("later", 60);
  EXPECT_EQ(VoidSends(),
            (std::vector<JavaArgs>{Void(123, ""), Void(49, ""), Void(58, ""), Void(59, ""),
                                   Void(60, ""), Void(115, ""), Void(116, "")}));
}

TEST_F(DeviceUiTest, ArCameraSendsTheFileNameAndFlagsWithItsTag) {
  int answered = 0;
  QZUtils::ShowARCamera(5, "top.png");
  QZUtils::ShowARCamera(
      6, "f.png", false, true, true, false, [&](int, const std::string&) { ++answered; }, true,
      "k=v");
  EXPECT_EQ(CallbackSends(),
            (std::vector<JavaArgs>{
                {std::int32_t{30}, std::int32_t{5}, std::string("top.png|1|0|0|0|0|")},
                {std::int32_t{30}, std::int32_t{6}, std::string("f.png|0|1|1|0|1|k=v")}}));
  // The reply names tag 6 and action 30, as the second send did, and that call's handler runs
  // once.
  QZUtils::Native_Callback("6#$#done#$#30");
  EXPECT_EQ(answered, 1);
}

TEST_F(DeviceUiTest, YesNoHandlerGetsTheAnswerAndOkDialogEmptiesTheSlot) {
  std::vector<std::pair<int, std::string>> answers;
  QZUtils::ShowMessageBoxYesNo("Quit?", "Really quit", 1, [&](int tag, const std::string& v) {
    answers.emplace_back(tag, v);
  });
  // An answer does not use the handler up: a second reply with the same tag reaches it too.
  QZUtils::Native_Callback("1#$#ok#$#3");
  QZUtils::Native_Callback("1#$#again#$#3");
  EXPECT_EQ(answers, (std::vector<std::pair<int, std::string>>{{1, "ok"}, {1, "again"}}));

  QZUtils::ShowMessageBox("Saved", "Your picture is in the album");
  // The dialog was sent with tag -1 and no handler. Its reply must not reach the yes/no handler
  // set earlier, so the count stays at two.
  QZUtils::Native_Callback("-1#$#O#$#7");
  EXPECT_EQ(answers.size(), 2u);
  EXPECT_FALSE(QZUtils::last_callback_delegate());
  EXPECT_EQ(
      CallbackSends(),
      (std::vector<JavaArgs>{
          {std::int32_t{3}, std::int32_t{1}, std::string("Quit?|Really quit")},
          {std::int32_t{7}, std::int32_t{-1}, std::string("Saved|Your picture is in the album")}}));
}

TEST(RandomString, PicksEveryPartOfTheList) {
  std::set<std::string> seen;
  // Splitting at "|||" gives a, b, an empty part and c. If the four are equally likely, 300 draws
  // miss one with a chance near 10^-37.
  for (int i = 0; i < 300; ++i) seen.insert(QZUtils::getRandomString("a|||b||||||c"));
  EXPECT_EQ(seen, (std::set<std::string>{"a", "b", "", "c"}));
  EXPECT_EQ(QZUtils::getRandomString("only"), "only");
  EXPECT_EQ(QZUtils::getRandomString(""), "");
}

// Local time of day in, the seven reminder delays out (seconds from now).
TEST(CommonLocalNotifications, DelaysFollowTheLocalHour) {
  constexpr int H = 3600, D = 86400;
  struct Case {
    int now;
    std::vector<int> delays;
  };
  // Added to the time of day, the later delays land on noon or 18:00: from 10:00, 2 * D + 2 * H is
  // noon two days on. At 3:00 the night still counts as the day before, so they come a day sooner.
  // The first reminder keeps the current time in the 6:00, 10:00 and 22:30 cases and moves to
  // 22:00 in the other two.
  const Case cases[] = {
      {10 * H,
       {D, 2 * D + 2 * H, 4 * D + 2 * H, 6 * D + 2 * H, 3 * D + 8 * H, 5 * D + 8 * H,
        7 * D + 8 * H}},
      {3 * H,
       {19 * H, D + 9 * H, 3 * D + 9 * H, 5 * D + 9 * H, 2 * D + 15 * H, 4 * D + 15 * H,
        6 * D + 15 * H}},
      {23 * H + 1800,
       {D - 1800 - H, 2 * D - 11 * H - 1800, 4 * D - 11 * H - 1800, 6 * D - 11 * H - 1800,
        3 * D - 5 * H - 1800, 5 * D - 5 * H - 1800, 7 * D - 5 * H - 1800}},
      {22 * H + 1800,
       {D, 2 * D - 10 * H - 1800, 4 * D - 10 * H - 1800, 6 * D - 10 * H - 1800,
        3 * D - 4 * H - 1800, 5 * D - 4 * H - 1800, 7 * D - 4 * H - 1800}},
      {6 * H,
       {D, 2 * D + 6 * H, 4 * D + 6 * H, 6 * D + 6 * H, 3 * D + 12 * H, 5 * D + 12 * H,
        7 * D + 12 * H}},
  };
  for (const Case& c : cases) {
    // Both parts of "a|||a" are equal, so the text is known whichever is picked.
    const auto schedule = bridge_detail::CommonLocalNotificationSchedule("m", "a|||a", "b", c.now);
    std::vector<int> delays;
    for (const auto& n : schedule) delays.push_back(n.delaySeconds);
    EXPECT_EQ(delays, c.delays) << c.now;
    ASSERT_EQ(schedule.size(), 7u);
    EXPECT_EQ(schedule[0].text, "m");
    EXPECT_EQ(schedule[1].text, "a");
    EXPECT_EQ(schedule[6].text, "b");
  }
}

}  // namespace
}  // namespace mossbay
