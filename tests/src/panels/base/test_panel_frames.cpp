#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "engine/input/screen.h"
#include "src/panels/base/claim_coin_manager.h"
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

}  // namespace
}  // namespace panels_test
