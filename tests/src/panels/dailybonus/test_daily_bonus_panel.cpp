#include <gtest/gtest.h>

#include "engine/tween/tweens.h"
#include "src/bridge/ads/qz_utils_ads.h"
#include "src/bridge/qz_utils.h"
#include "tests/src/panels/dailybonus/panel_fixture.h"

namespace mossbay::testing_dailybonus {
namespace {

constexpr int kDay = 0, kDayMore = 1, kBox = 2, kBoxMore = 3;
constexpr int kReward = QZUtils::_ACTION_VOID_CALLBACK_ADCOLONY_REWARD;
constexpr int kStart = QZUtils::_ACTION_VOID_CALLBACK_ADCOLONY_VIDEO_START;
constexpr int kClose = QZUtils::_ACTION_VOID_CALLBACK_ADCOLONY_VIDEO_STOP;

using Panel = DailyBonusPanelTest;

// The panel opens once a day; the second call on the same day shows nothing.
TEST_F(Panel, OpensOncePerDay) {
  ASSERT_TRUE(Open());
  Run(2);
  Tap(panelRef->days[0].get());
  EXPECT_FALSE(Open());
  EXPECT_TRUE(Logged("daily gift NOT ready for claim !"));
}

TEST_F(Panel, MissingTemplateIsALogLine) {
  engine::Folders::SetBuiltinResources(testing::TempDir());
  EXPECT_FALSE(Open());
  EXPECT_TRUE(Logged("no panel template DailyBonusPanel"));
}

// First opening: tile 0 is collectable, the tap stores the claim at once (a second tap claims
// nothing), and the buttons come once the present has landed.
TEST_F(Panel, FirstDayClaimsTileZeroOnce) {
  DailyBonusMainScript* panel = Open();
  ASSERT_TRUE(panel);
  Run(2);
  ASSERT_EQ(panel->days.size(), 5u);
  EXPECT_EQ(panel->theDay.get(), panel->days[0].get());
  EXPECT_EQ(panel->days[0]->mState, DB::ItemState::PreGot);
  EXPECT_EQ(panel->days[1]->mState, DB::ItemState::Normal);
  EXPECT_FALSE(Shown(panel->closeBtn.get()));

  Tap(panel->days[0].get());
  EXPECT_EQ(claims, (std::vector<Claim>{{0, kDay}}));
  EXPECT_EQ(DB::C::GotDayInx(), 0);
  EXPECT_FALSE(DB::C::IsShouldClaimed());
  Tap(panel->days[0].get());
  Tap(panel->days[1].get());  // locked: only shakes
  EXPECT_EQ(claims.size(), 1u);

  Run(1.5);
  EXPECT_TRUE(Shown(panel->closeBtn.get()));
  EXPECT_TRUE(Shown(panel->thanksBtn.get()));
  EXPECT_TRUE(Shown(panel->getMoreBtn.get()));
}

struct VideoCase {
  const char* name;
  std::vector<int> answers;
  std::vector<Claim> claims;  // after the day's own claim
  std::vector<int> played;
};

class PanelVideo : public Panel, public testing::WithParamInterface<VideoCase> {};

// The extra present comes only for a video watched to its end, once per video.
TEST_P(PanelVideo, OneMoreFollowsTheDeviceAnswers) {
  DailyBonusMainScript* panel = Open();
  ASSERT_TRUE(panel);
  Run(2);
  Tap(panel->days[0].get());
  Run(4);
  claims.clear();
  VideoAnswers(GetParam().answers);
  Tap(panel->getMoreBtn.get());
  EXPECT_EQ(PlayRequests(), 1);
  EXPECT_EQ(panel->pendingVideoKey(), "DayGetGift");
  Run(3);
  EXPECT_EQ(claims, GetParam().claims);
  EXPECT_EQ(played, GetParam().played);
  EXPECT_EQ(DB::C::GotDayInx(), GetParam().claims.empty() ? 0 : 1);
  EXPECT_EQ(panel->pendingVideoKey(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Answers, PanelVideo,
    testing::Values(VideoCase{"watched", {kStart, kReward, kClose}, {{1, kDayMore}}, {1}},
                    VideoCase{"skipped", {kStart, kClose}, {}, {0}},
                    VideoCase{"failed", {kClose}, {}, {0}},
                    VideoCase{
                        "closedTwice", {kStart, kReward, kClose, kClose}, {{1, kDayMore}}, {1}},
                    VideoCase{"rewardAfterClose", {kStart, kClose, kReward}, {}, {0}}),
    [](const testing::TestParamInfo<VideoCase>& info) { return std::string(info.param.name); });

// A video the panel did not ask for, or one answered under another key, gives nothing; so does
// a tap on one-more while no video is ready.
TEST_F(Panel, OnlyTheOfferedVideoCounts) {
  DailyBonusMainScript* panel = Open();
  ASSERT_TRUE(panel);
  Run(2);
  Tap(panel->days[0].get());
  Run(4);
  claims.clear();

  VideoAnswers({kStart, kReward, kClose});
  QZUtils::PlayGetFreeRewardVideo("coins");
  Run(1);
  EXPECT_TRUE(claims.empty());
  EXPECT_TRUE(played.empty());

  SetReady(false);
  const int before = PlayRequests();
  Tap(panel->getMoreBtn.get());
  EXPECT_EQ(PlayRequests(), before);
  EXPECT_FALSE(panel->fingerHint->isShowFinger);
}

// Watched videos collect day after day in one opening; the last day closes the panel by itself
// and nothing of it stays behind.
TEST_F(Panel, VideosCollectUpToDayFiveThenThePanelCloses) {
  DailyBonusMainScript* panel = Open();
  ASSERT_TRUE(panel);
  Run(2);
  Tap(panel->days[0].get());
  Run(4);
  VideoAnswers({kStart, kReward, kClose});
  for (int day = 1; day < 5 && panelRef; ++day) {
    Tap(panelRef->getMoreBtn.get());
    Run(4);
  }
  Run(4);
  EXPECT_EQ(claims, (std::vector<Claim>{
                        {0, kDay}, {1, kDayMore}, {2, kDayMore}, {3, kDayMore}, {4, kDayMore}}));
  EXPECT_EQ(DB::C::GotDayInx(), 4);
  EXPECT_FALSE(panelRef);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(engine::Tweens::ActiveCount(), 0);
  EXPECT_FALSE(QZUtils::OnGetFreeRewardVideoClose.HasSubscribers());
}

// After day five the box shows: it opens once a day, a watched video opens the next present,
// and the last present closes the panel.
TEST_F(Panel, GiftBoxOpensOnceADayAndOneMorePerVideo) {
  engine::PreferenceStore::Instance().SetInt(DB::C::BONUS_KEY, 4);
  engine::PreferenceStore::Instance().SetString(DB::C::BONUS_CLAIM_DATE, "2026-12-26");
  DailyBonusMainScript* panel = Open(2);
  ASSERT_TRUE(panel);
  Run(3);
  EXPECT_TRUE(Shown(panel->boxAnim.get()));
  Tap(panel->boxAnim.get());
  Tap(panel->boxAnim.get());
  EXPECT_EQ(claims, (std::vector<Claim>{{0, kBox}}));
  EXPECT_EQ(DB::C::GetClaimedDateString(), "2026-12-27");
  EXPECT_EQ(DB::C::GotDayInx(), 4);
  Run(3);
  EXPECT_EQ(panel->boxCoinText->text(), "x 10");

  VideoAnswers({kStart, kReward, kClose});
  Tap(panel->boxGetMoreBtn.get());
  Run(8);
  EXPECT_EQ(claims, (std::vector<Claim>{{0, kBox}, {1, kBoxMore}}));
  EXPECT_FALSE(panelRef);
  EXPECT_EQ(closed, 1);
}

// The no-thanks button closes after the celebration; a second tap does nothing more.
TEST_F(Panel, NoThanksClosesOnce) {
  DailyBonusMainScript* panel = Open();
  ASSERT_TRUE(panel);
  int hidden = 0, looted = 0;
  panel->OnHideCharacter = [&] { ++hidden; };
  panel->DoGiftToLoot = [&](engine::Graphic* g) { looted += g != nullptr; };
  Run(2);
  Tap(panel->days[0].get());
  Run(4);
  Tap(panel->thanksBtn.get());
  EXPECT_FALSE(panel->thanksBtn->sceneObject()
                   ->GetComponent<ORVEL::MODULE::EventTriggerListener>()
                   ->OnTesselClick->size());
  Run(1);
  EXPECT_EQ(hidden, 1);
  EXPECT_TRUE(panelRef);
  Run(3);
  EXPECT_FALSE(panelRef);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(looted, 1);
}

// The portrait template plays the same box: its present fits the portrait bounds.
TEST_F(Panel, PortraitBoxFitsThePortraitBounds) {
  engine::PreferenceStore::Instance().SetInt(DB::C::BONUS_KEY, 4);
  DailyBonusMainScript* panel = Open(1, false);
  ASSERT_TRUE(panel);
  EXPECT_FALSE(panel->isLandscape);
  Run(3);
  Tap(panel->boxAnim.get());
  Run(2);
  // A square present fitted into 460 x 454.
  EXPECT_EQ(panel->giftItem->uiTransform()->rect().width, 454);
  EXPECT_EQ(claims, (std::vector<Claim>{{0, kBox}}));
  Run(4);
  EXPECT_FALSE(panelRef);
}

// A panel destroyed mid-flight leaves no tween, routine or subscription, and a later video
// close reaches nobody.
TEST_F(Panel, DestroyedMidAnimationLeavesNothingBehind) {
  DailyBonusMainScript* panel = Open();
  ASSERT_TRUE(panel);
  Run(2);
  Tap(panel->days[0].get());
  Run(4);
  VideoAnswers({kStart, kReward, kClose});
  Tap(panel->getMoreBtn.get());
  engine::Destroy(panel->sceneObject());
  Run(3);
  EXPECT_FALSE(panelRef);
  EXPECT_EQ(claims, (std::vector<Claim>{{0, kDay}}));
  EXPECT_TRUE(played.empty());
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(engine::Tweens::ActiveCount(), 0);
  EXPECT_FALSE(QZUtils::OnGetFreeRewardVideoClose.HasSubscribers());
}

}  // namespace
}  // namespace mossbay::testing_dailybonus
