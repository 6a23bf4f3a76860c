#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "engine/core/time.h"
#include "src/bridge/platform/qz_channel_utils.h"
#include "src/foundation/ui/event_trigger_listener.h"
#include "src/panels/promotion/embeded_more_game_script.h"
#include "tests/src/panels/promotion/promotion_panel_fixture.h"

namespace mossbay {
namespace {

using Relay = ORVEL::MODULE::EventTriggerListener;

class MoreGameIconTest : public promotion_panel_test::PromotionPanelTest {
 public:
  EmbededMoreGameScript* MakeIcon(bool cornerMark = false) {
    auto* o = engine::SceneObject::CreateUi("MoreGameIcon");
    static_cast<engine::UiTransform*>(o->transform())->SetSizeDelta({100, 100});
    o->AddComponent<engine::RawImage>();
    auto* icon = o->AddComponent<EmbededMoreGameScript>();
    icon->IsShowAdCornerMark = cornerMark;
    return icon;
  }
  void Tap(EmbededMoreGameScript* icon, bool dragFirst = false) {
    engine::PointerEventData e;
    Relay* relay = icon->sceneObject()->GetComponent<Relay>();
    ASSERT_TRUE(relay);
    if (dragFirst) relay->OnBeginDrag(e);
    relay->OnPointerUp(e);
  }
  // Runs frames until the next frame count the click window opens at has passed.
  void NextClickWindow() {
    const std::int64_t now = engine::Time::FrameCount();
    Frames(static_cast<int>(60 - now % 60) + 1);
  }
  bool EntryReady() {
    PromoteManager* m = PromoteManager::Instance();
    return m && m->IsEntryDataReady() && !m->mCachedTextures().empty();
  }
};

// With the server's entry list, the icon shows the app's icon, reports its show, opens the
// app's link on a tap and reports the tap; a second tap in the same 60-frame window is ignored
// and the next window accepts one again, reported again.
TEST_F(MoreGameIconTest, ReportsEveryShowAndAcceptedTapAndOpensTheLink) {
  ServeEntry("https://example.org/bee");
  PromoteManager::Instance();
  ASSERT_TRUE(RunUntil([&] { return EntryReady(); }));
  auto* icon = MakeIcon();
  Frames(1);
  EXPECT_EQ(Sends(kShowReport), std::vector<std::string>{"moregame_butt_game_own"});
  ASSERT_TRUE(icon->_rawImage->texture());
  EXPECT_EQ(icon->_rawImage->texture()->width(), 128);
  EXPECT_EQ(icon->mCurrentUrl, "https://example.org/bee");
  EXPECT_EQ(icon->_RoundScript->radii.x, 12);

  NextClickWindow();
  Tap(icon);
  Tap(icon);
  EXPECT_EQ(Sends(kOpenUrl), std::vector<std::string>{"https://example.org/bee"});
  EXPECT_EQ(Sends(kClickReport).size(), 1u);
  NextClickWindow();
  Tap(icon);
  EXPECT_EQ(Sends(kOpenUrl).size(), 2u);
  EXPECT_EQ(Sends(kClickReport),
            (std::vector<std::string>{"moregame_butt_game_own", "moregame_butt_game_own"}));
  EXPECT_EQ(icon->sceneObject()->GetComponent<engine::AudioSource>()->oneShots().size(), 0u)
      << "no button clip is shipped in this fixture";
}

// Taps that open the device's more-games dialog or nothing at all, by channel, link and drag.
TEST_F(MoreGameIconTest, TapOutcomes) {
  struct Case {
    const char* name;
    const char* channel;
    bool serveEntry;
    bool drag;
    int opened, dialogs;
  };
  const Case cases[] = {
      {"link", "google", true, false, 1, 0},
      {"toutiao always shows the dialog", "TOUTIAO", true, false, 0, 1},
      {"no data: default icon and dialog", "google", false, false, 0, 1},
      {"release after a drag", "google", true, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    channel = c.channel;
    SetUp();
    if (c.serveEntry) {
      ServeEntry("https://example.org/bee");
      PromoteManager::Instance();
      ASSERT_TRUE(RunUntil([&] { return EntryReady(); }));
    }
    auto* icon = MakeIcon();
    Frames(1);
    NextClickWindow();
    Tap(icon, c.drag);
    EXPECT_EQ(Sends(kOpenUrl).size(), static_cast<size_t>(c.opened));
    EXPECT_EQ(Sends(kMoreGameDialog).size(), static_cast<size_t>(c.dialogs));
    EXPECT_FALSE(icon->isDragged);
    if (!c.serveEntry) {
      ASSERT_TRUE(icon->_rawImage->texture());
      EXPECT_EQ(icon->_rawImage->texture(), PromoteManager::Instance()->defaultIcon());
      EXPECT_TRUE(Sends(kClickReport).empty()) << "no entry data: the click is not reported";
    }
  }
}

// With no promotion data at all the icon shows the picture the app ships for it.
TEST_F(MoreGameIconTest, NoDataShowsTheShippedDefaultPicture) {
  namespace fs = std::filesystem;
  fs::copy_file(fs::path(MOSSBAY_APP_RESOURCES) / "jxmoregame_button_default.png",
                builtin / "jxmoregame_button_default.png", fs::copy_options::overwrite_existing);
  auto* icon = MakeIcon();
  Frames(1);
  const std::shared_ptr<engine::Texture> shown = icon->_rawImage->texture();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown, PromoteManager::Instance()->defaultIcon());
  EXPECT_EQ(shown->width(), 128);
  const engine::Color32 corner = shown->GetPixel(0, 0);
  EXPECT_EQ((std::array<int, 4>{corner.r, corner.g, corner.b, corner.a}),
            (std::array<int, 4>{0xf5, 0xa6, 0x23, 255}));
}

// The corner mark sits on the icon's lower left, a share of its width wide at the picture's
// aspect, and uses the Chinese picture in Chinese; a missing picture is an error line.
TEST_F(MoreGameIconTest, CornerMarkFollowsTheIconAndTheLanguage) {
  Picture("MoreGame/ad", 40, 20);
  Picture("MoreGame/adcn", 20, 20);
  auto* icon = MakeIcon(true);
  Frames(1);
  ASSERT_TRUE(icon->mMarker);
  auto* mark = icon->mMarker->uiTransform();
  EXPECT_EQ(mark->sceneObject()->name(), "AdCornerMark");
  EXPECT_EQ(mark->parent(), icon->transform());
  EXPECT_EQ(icon->mMarker->texture()->name(), "ad");
  EXPECT_FLOAT_EQ(mark->rect().width, 30);
  EXPECT_FLOAT_EQ(mark->rect().height, 15);
  EXPECT_EQ(mark->anchorMin(), engine::Vec2(0, 0));
  EXPECT_EQ(mark->pivot(), engine::Vec2(0, 0));

  icon->SetCornerMark("hot", 15);
  EXPECT_TRUE(Logged("No find ad conrner mark resource!"));

  TearDown();
  channelLanguage = "chinese";
  SetUp();
  Picture("MoreGame/adcn", 20, 20);
  icon = MakeIcon(true);
  Frames(1);
  ASSERT_TRUE(icon->mMarker);
  EXPECT_EQ(icon->mMarker->texture()->name(), "adcn");
  EXPECT_FLOAT_EQ(icon->mMarker->uiTransform()->rect().height, 30);
}

// Every 600 frames the icon is picked again; once the promotion client is gone it stays.
TEST_F(MoreGameIconTest, IconChangesEvery600FramesWhileTheClientLives) {
  auto* icon = MakeIcon();
  Frames(1);
  icon->_rawImage->SetTexture(nullptr);
  Frames(600);
  EXPECT_TRUE(icon->_rawImage->texture());
  PromoteManager::Instance()->DestroySelf();
  Frames(1);
  icon->_rawImage->SetTexture(nullptr);
  Frames(600);
  EXPECT_FALSE(icon->_rawImage->texture());
}

}  // namespace
}  // namespace mossbay
