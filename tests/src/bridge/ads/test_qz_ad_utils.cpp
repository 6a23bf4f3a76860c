/*
 * Checks where the ad helper's sends go and what they carry, using the calls the simulated device
 * recorded. The four sends run first and are then compared as one list, so the expected pairs must
 * keep the send order.
 */
#include "src/bridge/ads/qz_ad_utils.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/device/device_profile.h"
#include "tests/src/bridge/ads/sent_actions.h"
#include "tests/support/bridge_fixture.h"

namespace mossbay {
namespace {

using testing_ads::Actions;
using testing_ads::Sent;

class QZAdUtilsTest : public testing_support::BridgeTest {};

// The ad helper's sends reach its own device-side class, found, and log nothing.
TEST_F(QZAdUtilsTest, SendsGoToTheAdHelperClass) {
  QZAdUtils::ShowChartboost(QZAdUtils::ChartboostLevel::LEVEL_CLICK_PLAY_BUTTON);
  QZAdUtils::ShowChartboost(QZAdUtils::ChartboostLevel::LEVEL_LOADING_OUT_GAME);
  QZAdUtils::SetAdSwitch("home|banner");
  QZAdUtils::CallAction_Void(7);

  const std::vector<engine::JavaCall> calls = Calls("android_call_action_void");
  // Actions drops calls of another shape, so the raw count is checked before the pairs are
  // compared.
  ASSERT_EQ(calls.size(), 4u);
  for (const engine::JavaCall& call : calls) {
    EXPECT_EQ(call.className, engine::DeviceClassNames{}.ads);
    EXPECT_TRUE(call.found);
  }
  EXPECT_EQ(Actions(calls),
            (std::vector<Sent>{{2000, "1"}, {2000, "5"}, {2100, "home|banner"}, {7, ""}}));
  EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace mossbay
