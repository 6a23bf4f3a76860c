#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "engine/input/screen.h"
#include "src/panels/base/claim_coin_manager.h"
#include "src/panels/base/game_setting_manager.h"
#include "tests/src/panels/base/frame_check.h"
#include "tests/src/panels/base/panel_fixture.h"

namespace panels_test {
namespace {

class PanelFrames : public PanelTest {
 public:
  void SetUp() override {
    PanelTest::SetUp();
    if (!StartRendering()) GTEST_SKIP() << engine::RenderContext::FailureReason();
    engine::Screen::SetSize(160, 90);  // an eighth of the 1280 x 720 reference
  }
};

// The open claim-coins offer over a white screen: the dimmed backdrop, the cream content with
// its coin, the red close button and the yellow get button of a ready video.
TEST_F(PanelFrames, ClaimCoinOffer) {
  device->SetAnswer(kRewardVideoReady, "1");
  auto coin = engine::Resources::Load<engine::Texture>("ClaimCoin/coin");
  ASSERT_TRUE(coin);
  ASSERT_TRUE(mossbay::ClaimCoinManager::Show(true, coin, 20, nullptr, canvas, nullptr));
  Seconds(2.5f);
  const engine::Color32 dim{102, 102, 102, 255}, cream{252, 237, 199, 255};
  EXPECT_TRUE(FrameMatches("claim_coin_offer", {{"backdrop", 5, 5, dim},
                                                {"backdrop", 150, 85, dim},
                                                {"content", 45, 27, cream},
                                                {"content", 115, 27, cream},
                                                {"close button", 118, 70, {219, 61, 51, 255}},
                                                {"coin", 67, 47, {255, 194, 14, 255}},
                                                {"get button", 95, 30, {255, 210, 60, 255}}}));
}

// The landscape settings page with every button: two rows of five coloured buttons on the
// cream content, the close button in its corner.
TEST_F(PanelFrames, SettingsPage) {
  ASSERT_TRUE(mossbay::GameSettingManager::Show(
      true, "https://example.com/p", "https://example.com/t", "https://example.com/f", [] {}, [] {},
      false, canvas, "app42", "market://details?id=app42", "https://example.com/follow",
      "kids@example.com|Hi||"));
  Seconds(0.8f);
  EXPECT_TRUE(FrameMatches("settings_page", {{"backdrop", 2, 2, {102, 102, 102, 255}},
                                             {"content", 80, 13, {252, 237, 199, 255}},
                                             {"home", 15, 57, {90, 160, 230, 255}},
                                             {"music", 42, 57, {108, 192, 108, 255}},
                                             {"privacy", 125, 38, {140, 150, 160, 255}},
                                             {"close button", 150, 77, {219, 61, 51, 255}}}));
}

}  // namespace
}  // namespace panels_test
