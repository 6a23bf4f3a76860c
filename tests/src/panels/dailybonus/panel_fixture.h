// The daily bonus panel built from the shipped templates, against the simulated device: its
// reward-video answers arrive as "Native_Callback" messages through the application object.
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/assets/sprite.h"
#include "engine/assets/texture.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/storage/folders.h"
#include "engine/storage/preference_store.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui_types.h"
#include "src/bridge/qz_action_codes.h"
#include "src/bridge/qz_application.h"
#include "src/foundation/ui/event_trigger_listener.h"
#include "src/foundation/ui/ui_helper_types.h"
#include "src/panels/dailybonus/daily_bonus_manager.h"
#include "src/panels/dailybonus/daily_bonus_rules.h"
#include "tests/support/bridge_fixture.h"

namespace mossbay::testing_dailybonus {

using Claim = std::pair<int, int>;  // index, kind
namespace DB = ORVEL::MODULE::DailyBonus;

// timegm reads the fields as UTC, so the machine's zone has no effect. tm counts years from 1900
// and months from 0: 2026, 12, 27 becomes 126, 11, 27 and gives 1798372800000.
inline std::int64_t NoonUtcMillis(int y, int mo, int d) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = 12;
  return static_cast<std::int64_t>(timegm(&tm)) * 1000;
}

class DailyBonusPanelTest : public testing_support::BridgeTest {
 public:
  // Types and the resource folder come before any panel, because Show builds it from the shipped
  // templates. The application object is created once the preferences are reset, as it reads
  // stored settings when it starts. A video counts as ready unless a test calls SetReady(false).
  void SetUp() override {
    BridgeTest::SetUp();
    engine::RegisterUiTypes();
    engine::RegisterSpriteType();
    engine::RegisterAudioTypes();
    RegisterUiHelperTypes();
    RegisterApplicationTypes();
    RegisterDailyBonusTypes();
    engine::Folders::SetBuiltinResources(MOSSBAY_BUILT_RESOURCES);
    engine::PreferenceStore::ResetForTests();
    engine::SceneObject::Create("App")->AddComponent<QZApplication>();
    wallClock->Set(NoonUtcMillis(2026, 12, 27));
    SetReady(true);
  }
  // Tweens, preferences and folders are process-wide and would otherwise carry over into the next
  // test.
  void TearDown() override {
    engine::Tweens::Clear();
    engine::PreferenceStore::ResetForTests();
    engine::Folders::ResetForTests();
    BridgeTest::TearDown();
  }

  void SetReady(bool ready) {
    device->SetAnswer(QZUtils::ACTION_RETSTR_ADCOLONY_IS_READY, ready ? "1" : "0");
  }
  // The device's answers to the next play requests: a list of callback actions.
  void VideoAnswers(const std::vector<int>& actions) {
    // Each action becomes one callback, kept in list order. Call this before the tap that requests
    // the video.
    std::vector<engine::CallbackAnswer> answers;
    for (int a : actions) answers.push_back({0, "sim", a});
    ASSERT_TRUE(device->SetCallbackAnswers(QZUtils::ACTION_VOID_ADCOLONY_PLAY_VIDEO, answers));
  }
  int PlayRequests() {
    int n = 0;
    for (const engine::JavaCall& call : Calls("android_callaction_void")) {
      // get_if gives null when the first argument is not a 32-bit integer, so such calls are
      // skipped, as are calls without arguments.
      const auto* action = call.args.empty() ? nullptr : std::get_if<std::int32_t>(&call.args[0]);
      if (action && *action == QZUtils::ACTION_VOID_ADCOLONY_PLAY_VIDEO) ++n;
    }
    return n;
  }

  static std::shared_ptr<engine::Texture> Icon(int w = 40, int h = 30) {
    return engine::Texture::Create(w, h);
  }

  // Gift icons and coin amounts are kept equal in number: the default 3 gives three icons and the
  // coins 10, 10, 10. The callbacks capture the fixture and append to its records, so a panel must
  // not outlive the test.
  DailyBonusMainScript* Open(int boxPresents = 3, bool landscape = true) {
    DailyBonusManager::ShowArgs args;
    for (int i = 0; i < 5; ++i) args.itemIcons.push_back(Icon());
    for (int i = 0; i < boxPresents; ++i) args.boxGiftIcons.push_back(Icon(60, 60));
    args.coins.assign(static_cast<std::size_t>(boxPresents), 10);
    args.onSaveGiftClaimed = [this](int index, int kind) { claims.emplace_back(index, kind); };
    args.onDailyPanelClose = [this] { ++closed; };
    args.isLandscape = landscape;
    DailyBonusMainScript* panel = DailyBonusManager::Show(std::move(args));
    if (panel) {
      // Without a panel, null is returned and panelRef keeps its earlier value. OnVideoPlayed is
      // attached after Show, so `played` misses anything reported during Show itself.
      panelRef = panel;
      panel->OnVideoPlayed = [this](int rewarded) { played.push_back(rewarded); };
    }
    return panel;
  }

  // Advances the frames by `seconds` of game time.
  void Run(double seconds) { Frames(static_cast<int>(seconds * 30 + 0.5), 1.f / 30); }

  // What a tap on the object's click relay does.
  static void Tap(engine::Component* c) {
    // The click handler is invoked directly, without input or hit testing, so a hidden or covered
    // button responds too; check Shown separately where that matters.
    ASSERT_TRUE(c);
    auto* listener = c->sceneObject()->GetComponent<ORVEL::MODULE::EventTriggerListener>();
    ASSERT_TRUE(listener && listener->OnTesselClick);
    listener->OnTesselClick->Invoke();
  }

  // A hidden parent makes this false as well, and so does null. Scale and transparency are not
  // considered.
  static bool Shown(const engine::Component* c) {
    return c && c->sceneObject()->activeInHierarchy();
  }

  // These records grow across all panels opened in one test; clear them by hand between cases.
  std::vector<Claim> claims;
  std::vector<int> played;
  int closed = 0;
  engine::Ref<DailyBonusMainScript> panelRef;
};

}  // namespace mossbay::testing_dailybonus
