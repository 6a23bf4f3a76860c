// Fixture for the pop-up panels: a simulated device, the built-in resources the build made
// (templates, pictures, sounds, words), a canvas with an event system, and tap helpers.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/storage/folders.h"
#include "engine/storage/preference_store.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ray_caster.h"
#include "engine/ui/ui_types.h"
#include "src/bridge/qz_application.h"
#include "src/foundation/settings/setting_asset.h"
#include "src/foundation/ui/event_trigger_listener.h"
#include "src/panels/base/panel_base_types.h"
#include "tests/support/bridge_fixture.h"

namespace panels_test {

// Action number under which the simulated device is asked for its language; SetUp answers it with
// "english", which the expected panel texts rely on.
constexpr int kChannelLanguage = 1402;
// Action number for the video readiness query, answered by tests with "1" or "0".
constexpr int kRewardVideoReady = 52;

class PanelTest : public testing_support::BridgeTest {
 public:
  void SetUp() override {
    static std::atomic<int> counter{0};
    // Process id plus a counter gives each test its own folder, so tests running in parallel
    // processes do not share preferences.
    prefsFolder = std::filesystem::temp_directory_path() /
                  ("mossbay-panels-" + std::to_string(::getpid()) + "-" +
                   std::to_string(counter.fetch_add(1)));
    // A former process with the same id may have left a folder behind.
    std::filesystem::remove_all(prefsFolder);
    std::filesystem::create_directories(prefsFolder);
    BridgeTest::SetUp();
    // The store is a single shared instance, so it is reset before opening this test's file;
    // otherwise values of an earlier test could carry over.
    engine::PreferenceStore::ResetForTests();
    ASSERT_TRUE(engine::PreferenceStore::Instance().Open(PrefsFile()));
    engine::Folders::SetBuiltinResources(MOSSBAY_BUILTIN_RESOURCES);
    engine::RegisterUiTypes();
    engine::RegisterAudioTypes();
    mossbay::RegisterSettingTypes();
    mossbay::RegisterApplicationTypes();
    mossbay::RegisterPanelBaseTypes();
    engine::Input::Install();
    engine::Screen::SetSize(320, 180);
    // Answered before the application component is created, so a language query made while it
    // starts already gets English.
    device->SetAnswer(kChannelLanguage, "english");
    engine::SceneObject::Create("App")->AddComponent<mossbay::QZApplication>();
    engine::SceneObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    auto* c = engine::SceneObject::CreateUi("Canvas");
    canvas = c->AddComponent<engine::Canvas>();
    auto* scaler = c->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
    // 320 x 180 is a quarter of this on both axes, so the canvas scale is 0.25 whichever axis is
    // matched.
    scaler->referenceResolution = {1280, 720};
    c->AddComponent<engine::GraphicRaycaster>();
  }

  void TearDown() override {
    BridgeTest::TearDown();
    // The store is let go before its folder is deleted below.
    engine::PreferenceStore::ResetForTests();
    engine::Folders::ResetForTests();
    std::error_code ec;
    // The error code overload reports a failed removal without throwing out of TearDown.
    std::filesystem::remove_all(prefsFolder, ec);
  }

  std::filesystem::path PrefsFile() const { return prefsFolder / "preferences.db"; }

  // A tap as the event system delivers it: the object's click listeners run.
  static void Tap(engine::SceneObject* button) {
    // A failure here leaves Tap but not the calling test, which runs on.
    ASSERT_TRUE(button);
    engine::PointerEventData e;
    // Goes straight to the listener, without a ray cast, so a mask lying over the button does not
    // stop the tap.
    mossbay::ORVEL::MODULE::EventTriggerListener::Get(button)->OnPointerClick(e);
  }

  // Runs frames until `seconds` of game time have passed.
  void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.f + 0.5f)); }

  // Not owned: the scene holds the canvas, and the pointer dangles once a test destroys that
  // object.
  engine::Canvas* canvas = nullptr;
  std::filesystem::path prefsFolder;
};

}  // namespace panels_test
