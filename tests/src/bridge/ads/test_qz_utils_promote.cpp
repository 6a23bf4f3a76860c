/*
 * Pins down what the more-games, rating, award and parents operations send to the device, which
 * values they refuse, and how the promotion start is handed over. Each table case runs one
 * operation and then compares the recorded calls, or the log for a refusal. Both records pile up,
 * so they are cleared before each case. The remaining tests cover the more-games switch and the
 * operations that do nothing on this platform.
 */
#include "src/bridge/ads/qz_utils_promote.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/src/bridge/ads/sent_actions.h"
#include "tests/support/bridge_fixture.h"

namespace mossbay {
namespace {

using testing_ads::Actions;
using testing_ads::Sent;

class QZUtilsPromoteTest : public testing_support::BridgeTest {
 public:
  std::vector<Sent> Voids() const { return Actions(Calls("android_callaction_void")); }
};

// Every more-games, rating, award and parents operation sends exactly this parameter text.
TEST_F(QZUtilsPromoteTest, SendsCarryTheirParameterTexts) {
  struct Case {
    std::function<void()> send;
    Sent expected;
  };
  // The button text runs x, y, width, height, text flag, id, link and a last flag; right and
  // bottom both go out as -1. Left at their defaults the flags are 1 and 0, and the second case
  // turns both round. Empty links are accepted and leave an empty field. The first argument of
  // CallRating leaves no trace in the text, and the two report operations pass commas and bars
  // through unchanged.
  const std::vector<Case> cases = {
      {[] {
         QZUtils::ShowMoreGameButton(QZUtils::MOREGAME_BUTTON_POS_X_RIGHT,
                                     QZUtils::MOREGAME_BUTTON_POS_Y_BOTTOM, 120, 120, "app9",
                                     "https://example.com/more");
       },
       {19, "-1,-1,120,120,1,app9,https://example.com/more,0"}},
      {[] {
         QZUtils::ShowMoreGameButton(10, 20, 64, 48, "app9", "", QZUtils::MOREGAME_TEXT_HIDE, true);
       },
       {19, "10,20,64,48,0,app9,,1"}},
      {[] { QZUtils::HideMoreGameButton(); }, {20, ""}},
      {[] { QZUtils::UpdateMoreGameData("app9"); }, {21, ",0,app9"}},
      {[] { QZUtils::ShowMoreGameDialog("app9", "market://details?id=x"); },
       {25, "app9,market://details?id=x"}},
      {[] { QZUtils::ShowMoreGameDialog("", ""); }, {25, ","}},
      {[] { QZUtils::RequestMoreGameData(); }, {144, ""}},
      {[] { QZUtils::SetMoreGameDialogClickCallbackEnabled(true); }, {83, "1"}},
      {[] { QZUtils::MoreGameDialogClickContinue(); }, {85, ""}},
      {[] { QZUtils::ReportMoreGameShow("MoreGameIcon,a|b"); }, {145, "MoreGameIcon,a|b"}},
      {[] { QZUtils::ReportMoreGameClick("MoreGameIcon"); }, {146, "MoreGameIcon"}},
      {[] { QZUtils::CallRating(true, "T", "M", "https://r", true); }, {23, "T,M,https://r,1"}},
      {[] { QZUtils::CheckRatingOnStartup("T", "M", "https://r", true); }, {22, "T,M,https://r,1"}},
      {[] { QZUtils::PromptForRating("", "", "market://details?id=x", false); },
       {23, ",,market://details?id=x,0"}},
      {[] { QZUtils::FirstTimeRating("t", "m", "https://u"); }, {22, "t,m,https://u,0"}},
      {[] { QZUtils::SetRateClickCallbackEnabled(false); }, {86, "0"}},
      {[] { QZUtils::RateDoRating("https://r"); }, {88, ",,https://r"}},
      {[] { QZUtils::ShowAwardDialog("app9", "https://award"); }, {29, "app9|https://award"}},
      {[] { QZUtils::ShowForParentDialog("app9", "http://parents"); }, {63, "app9|http://parents"}},
  };
  for (const Case& c : cases) {
    device->ClearCalls();
    c.send();
    // Comparing with a one-element list fails on an extra send as well as on a wrong one.
    EXPECT_EQ(Voids(), std::vector<Sent>{c.expected}) << c.expected.second;
  }
}

// Values holding their separator, and links of other schemes, are refused and logged.
TEST_F(QZUtilsPromoteTest, UnsafeValuesAreRefused) {
  struct Case {
    std::function<void()> send;
    const char* logged;
  };
  // The separator depends on the operation: a comma for the button, dialog and rating texts, a bar
  // for the award and parents dialogs. The button's text flag is a character, so it can be a comma
  // itself. PromptForRating goes through CallRating, which is why its refusal is logged under that
  // name.
  const std::vector<Case> cases = {
      {[] { QZUtils::ShowMoreGameButton(0, 0, 1, 1, "a,b", "https://x"); },
       "ShowMoreGameButton: refused a value holding the separator \",\""},
      {[] { QZUtils::ShowMoreGameButton(0, 0, 1, 1, "a", "https://x", ','); },
       "ShowMoreGameButton: refused a value holding the separator \",\""},
      {[] { QZUtils::ShowMoreGameButton(0, 0, 1, 1, "a", "javascript:alert(1)"); },
       "ShowMoreGameButton: refused a link that is not http, https or market"},
      {[] { QZUtils::UpdateMoreGameData("a,b"); }, "UpdateMoreGameData: refused a value"},
      {[] { QZUtils::ShowMoreGameDialog("a", "https://x/?q=1,2"); },
       "ShowMoreGameDialog: refused a value"},
      {[] { QZUtils::ShowMoreGameDialog("a", "file:///data/x"); },
       "ShowMoreGameDialog: refused a link"},
      {[] { QZUtils::CallRating(false, "Hi, you", "m", "https://r", false); },
       "CallRating: refused a value"},
      {[] { QZUtils::PromptForRating("t", "m", "intent://x", false); },
       "CallRating: refused a link"},
      {[] { QZUtils::RateDoRating("https://r,1"); }, "RateDoRating: refused a value"},
      {[] { QZUtils::RateDoRating("tel:123"); }, "RateDoRating: refused a link"},
      {[] { QZUtils::ShowAwardDialog("a|b", "https://x"); },
       "ShowAwardDialog: refused a value holding the separator \"|\""},
      {[] { QZUtils::ShowAwardDialog("a", "ftp://x"); }, "ShowAwardDialog: refused a link"},
      {[] { QZUtils::ShowForParentDialog("a", "https://x|y"); },
       "ShowForParentDialog: refused a value"},
  };
  for (const Case& c : cases) {
    device->ClearCalls();
    // The log must start empty too, as several cases expect the same message and each must find it
    // exactly once.
    lines.clear();
    c.send();
    // Calls without a name covers every method, so a refused value must not reach the device by
    // another route either.
    EXPECT_TRUE(Calls().empty()) << c.logged;
    EXPECT_EQ(CountLogged(c.logged), 1) << c.logged;
  }
}

// Only the answer "0" turns the more-games UI off; no answer leaves it on.
TEST_F(QZUtilsPromoteTest, MoreGameEnabledUnlessTheAnswerIsZero) {
  // The answer is compared as text: "00" would be zero as a number, yet it leaves the UI on, and
  // so does an empty answer.
  for (const auto& [answer, enabled] :
       std::vector<std::pair<std::optional<std::string>, bool>>{{"0", false},
                                                                {"1", true},
                                                                {"Y", true},
                                                                {"", true},
                                                                {"00", true},
                                                                {std::nullopt, true}}) {
    device->SetAnswer(79, answer);
    EXPECT_EQ(QZUtils::IsMoreGameEnabled(), enabled) << answer.value_or("<null>");
  }
}

// At namespace scope, so the starter lambda can count without capturing anything. The test sets it
// to 0 itself because the value outlives a single run.
int g_starts = 0;

// The promotion client's start runs on every InitPromote once handed over; before, nothing.
TEST_F(QZUtilsPromoteTest, InitPromoteRunsTheHandedStart) {
  g_starts = 0;
  QZUtils::InitPromote();
  // Handing over the starter does not run it, nor does it make up for the InitPromote before it:
  // only the two later calls count, giving 2.
  QZUtils::SetPromoteStarter([] { ++g_starts; });
  QZUtils::InitPromote();
  QZUtils::InitPromote();
  EXPECT_EQ(g_starts, 2);
  // A null starter takes the old one away, so the next InitPromote leaves the count at 2 and no
  // later test runs this lambda.
  QZUtils::SetPromoteStarter(nullptr);
  QZUtils::InitPromote();
  EXPECT_EQ(g_starts, 2);
}

// These must leave the log empty as well as the call list, which tells doing nothing apart from a
// refusal, since a refusal writes a line.
TEST_F(QZUtilsPromoteTest, NativeMoreGameViewsDoNothingHere) {
  QZUtils::ShowMoreGame();
  QZUtils::HideMoreGame();
  QZUtils::ShowPromoteInter();
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace mossbay
