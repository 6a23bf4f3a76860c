/*
 * Checks how text answers from the device side become a language, yes/no switches, a notch width
 * and a channel name. A test plants an answer under an action number, calls the static method and
 * compares the result; a planted null stands for no answer. Some tests also read the recorded
 * bridge calls, to prove which Java class was asked, or that a cached or locally decided value
 * caused no further question. The answer has to be planted before the call that reads it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "src/bridge/platform/qz_channel_utils.h"
#include "tests/support/bridge_fixture.h"

namespace mossbay {
namespace {

using engine::SystemLanguage;

class ChannelUtilsTest : public testing_support::BridgeTest {};

// Channel answer and device language in, one of Chinese or English out.
TEST_F(ChannelUtilsTest, LanguageFollowsTheChannelThenTheDeviceLanguage) {
  struct Case {
    std::optional<std::string> channelAnswer;
    int deviceLanguage;
    SystemLanguage expected;
  };
  // Neither a Chinese nor an English device language, so it shows the default. With no recognised
  // channel answer, 6, 40 and 41 give Chinese, while 10 and this value give English.
  constexpr int kFrench = 14;
  // The first two rows set the channel against the device: "english" wins over device language 6,
  // and "chinese" wins over 10. The others give an answer that is not recognised, so the device
  // language decides.
  const Case cases[] = {
      {"english", 6, SystemLanguage::English},     {"chinese", 10, SystemLanguage::Chinese},
      {"", 41, SystemLanguage::Chinese},           {"", 40, SystemLanguage::Chinese},
      {"other", 6, SystemLanguage::Chinese},       {"", kFrench, SystemLanguage::English},
      {"Chinese", 10, SystemLanguage::English},  // letter case matters: falls through
      {std::nullopt, 41, SystemLanguage::Chinese}, {std::nullopt, 10, SystemLanguage::English},
  };
  for (const Case& c : cases) {
    device->SetAnswer(QZChannelUtils::ACTION_RETURN_STR_GET_SYSTEM_LANGUAGE, c.channelAnswer);
    engine::Application::SetSystemLanguage(c.deviceLanguage);
    EXPECT_EQ(QZChannelUtils::GetLanguageByChannel(), c.expected)
        << c.channelAnswer.value_or("(null)") << " / " << c.deviceLanguage;
  }
}

// Unlike the channel name, the language is not cached: the second answer has to show at once.
TEST_F(ChannelUtilsTest, LanguageIsAskedAgainOnEveryCall) {
  device->SetAnswer(QZChannelUtils::ACTION_RETURN_STR_GET_SYSTEM_LANGUAGE, "chinese");
  EXPECT_EQ(QZChannelUtils::GetLanguageByChannel(), SystemLanguage::Chinese);
  device->SetAnswer(QZChannelUtils::ACTION_RETURN_STR_GET_SYSTEM_LANGUAGE, "english");
  EXPECT_EQ(QZChannelUtils::GetLanguageByChannel(), SystemLanguage::English);
}

TEST_F(ChannelUtilsTest, QuestionsGoToTheChannelHelperClass) {
  device->SetAnswer(QZChannelUtils::ACTION_RETURN_STR_IS_ALLOW_RATEUS, "Y");
  EXPECT_TRUE(QZChannelUtils::IsAllowRateUs());
  const auto calls = Calls("android_call_action_return_string");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].className, QZChannelUtils::kChannelClass);
  // The arguments are the action number followed by an empty parameter string. The number is
  // compared as a 32-bit integer, so a changed constant or argument type fails here.
  EXPECT_EQ(calls[0].args, (engine::JavaArgs{std::int32_t{1104}, std::string()}));
}

// Only "Y" is true; "y", "N", "" and null are all false.
TEST_F(ChannelUtilsTest, SwitchesAreTrueOnlyForY) {
  using Switch = bool (*)();
  const std::pair<int, Switch> switches[] = {
      {1101, &QZChannelUtils::IsAllowInfo},      {1102, &QZChannelUtils::IsAllowLikeUs},
      {1103, &QZChannelUtils::IsAllowContactUs}, {1104, &QZChannelUtils::IsAllowRateUs},
      {1106, &QZChannelUtils::IsAllowReadBtn},   {1108, &QZChannelUtils::IsAllowForParent},
      {1501, &QZChannelUtils::IsNotchScreen},
  };
  const std::pair<std::optional<std::string>, bool> answers[] = {
      {"Y", true}, {"y", false}, {"N", false}, {"", false}, {std::nullopt, false}};
  // The same switch is asked five times with changing answers, starting with "Y". A switch that
  // cached its first answer would stay true and fail on "y".
  for (const auto& [action, ask] : switches) {
    for (const auto& [answer, expected] : answers) {
      device->SetAnswer(action, answer);
      EXPECT_EQ(ask(), expected) << action << " " << answer.value_or("(null)");
    }
  }
}

TEST_F(ChannelUtilsTest, NotchWidthIsAWholeNumberOrZero) {
  // The whole text has to be a number: a unit, a fraction or a leading space gives 0 rather than a
  // partial value such as 12 or 8. 99999999999 does not fit a 32-bit int and also gives 0.
  const std::pair<std::optional<std::string>, int> cases[] = {
      {"88", 88}, {"0", 0},   {"12px", 0},        {"8.5", 0},
      {"", 0},    {" 88", 0}, {"99999999999", 0}, {std::nullopt, 0}};
  for (const auto& [answer, expected] : cases) {
    device->SetAnswer(QZChannelUtils::ACTION_RETURN_STR_GET_NOTCH_WIDTH, answer);
    EXPECT_EQ(QZChannelUtils::GetNotchWidth(), expected) << answer.value_or("(null)");
  }
}

TEST_F(ChannelUtilsTest, MoreGameFollowsThePromotionClientNotTheChannel) {
  // The channel says yes throughout, so both false results below prove that its answer is ignored.
  // The first check has to run before a source is set.
  device->SetAnswer(QZChannelUtils::ACTION_RETURN_STR_IS_ALLOW_MOREGAME, "Y");
  EXPECT_FALSE(QZChannelUtils::IsAllowMoreGame());  // no promotion client yet
  QZChannelUtils::SetMoreGameEnabledSource([] { return true; });
  EXPECT_TRUE(QZChannelUtils::IsAllowMoreGame());
  QZChannelUtils::SetMoreGameEnabledSource([] { return false; });
  EXPECT_FALSE(QZChannelUtils::IsAllowMoreGame());
  EXPECT_TRUE(Calls("android_call_action_return_string").empty());
}

TEST_F(ChannelUtilsTest, ChannelNameIsCachedFromTheFirstNonNullAnswer) {
  device->SetAnswer(126, std::nullopt);
  EXPECT_EQ(QZUtils::GetChannelName(), std::nullopt);
  device->SetAnswer(126, "huawei");
  EXPECT_EQ(QZUtils::GetChannelName(), "huawei");  // a null answer left nothing cached
  device->SetAnswer(126, "xiaomi");
  EXPECT_EQ(QZUtils::GetChannelName(), "huawei");
  // Three calls but two questions: the null answer was asked again, then "huawei" was kept and the
  // third call never reached the device. This name travels through a different Java method from
  // the switches above.
  EXPECT_EQ(Calls("android_callaction_retstring").size(), 2u);
}

// An empty answer is not null, so it ends the asking: "unknown" is cached in its place and a later
// real name is not picked up.
TEST_F(ChannelUtilsTest, EmptyChannelNameBecomesUnknownForTheRun) {
  device->SetAnswer(126, "");
  EXPECT_EQ(QZUtils::GetChannelName(), "unknown");
  device->SetAnswer(126, "huawei");
  EXPECT_EQ(QZUtils::GetChannelName(), "unknown");
}

}  // namespace
}  // namespace mossbay
