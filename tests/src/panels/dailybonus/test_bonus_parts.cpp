#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "tests/src/panels/dailybonus/panel_fixture.h"

namespace mossbay::testing_dailybonus {
namespace {

using Parts = DailyBonusPanelTest;

// A tile takes only the three states: another value fails and changes nothing; a locked tile
// made collectable shows its effect and loses its tick.
TEST_F(Parts, TileStatesAndABadValue) {
  DailyBonusMainScript* panel = Open();
  ASSERT_TRUE(panel);
  Run(2);
  BonusItemScript* tile = panel->days[2].get();
  ASSERT_EQ(tile->mState, DB::ItemState::Normal);
  EXPECT_FALSE(tile->SetState(7));
  EXPECT_TRUE(Logged("no item state 7"));
  EXPECT_EQ(tile->mState, DB::ItemState::Normal);

  tile->SetState(DB::ItemState::PreGot);
  EXPECT_TRUE(Shown(tile->giftDay.get()));
  EXPECT_EQ(tile->giftDay->LayerValue(), 50);
  EXPECT_FALSE(Shown(tile->mask.get()));
  EXPECT_EQ(tile->rightMark->transform()->localScale().x, 0);
  EXPECT_EQ(tile->blockBg->sprite(), panel->blockBg);

  tile->SetState(DB::ItemState::Got);
  Run(0.5);
  EXPECT_FALSE(Shown(tile->giftDay.get()));
  EXPECT_TRUE(Shown(tile->mask.get()));
  EXPECT_NEAR(tile->rightMark->transform()->localScale().x, 1, 1e-3);
  EXPECT_EQ(tile->blockBg->sprite(), tile->blockBgSprite);
}

// The finger shows for 1.666 s and hides for 3 s, over and over, only while it has a target
// and its condition holds; each showing runs the hint action.
TEST_F(Parts, FingerShowsAndHidesInCycles) {
  auto* holder = engine::SceneObject::CreateUi("Finger");
  auto* finger = holder->AddComponent<FingerHintScript>();
  auto* picture = engine::SceneObject::CreateUi("Picture");
  picture->transform()->SetParent(holder->transform(), false);
  finger->graphic = picture->AddComponent<engine::Image>();
  auto* target = engine::SceneObject::CreateUi("Target");
  target->transform()->SetPosition({5, 6, 0});

  int hints = 0;
  bool allow = true;
  finger->SetFingerClickTarget(
      target->transform(), {1, -1, 0}, [&] { ++hints; }, [&] { return allow; });
  EXPECT_EQ(holder->transform()->position(), engine::Vec3(6, 5, 0));
  Run(0.1);
  EXPECT_TRUE(picture->activeSelf());
  EXPECT_EQ(hints, 1);
  Run(1.7);
  EXPECT_FALSE(picture->activeSelf());
  Run(3.1);
  EXPECT_TRUE(picture->activeSelf());
  EXPECT_EQ(hints, 2);

  allow = false;
  Run(4.7);
  EXPECT_FALSE(picture->activeSelf());
  EXPECT_EQ(hints, 2);
  allow = true;
  finger->HideFinger();
  Run(4.7);
  EXPECT_FALSE(picture->activeSelf());
  EXPECT_EQ(hints, 2);
}

}  // namespace
}  // namespace mossbay::testing_dailybonus
