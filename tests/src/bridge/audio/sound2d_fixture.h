// The audio manager on a fresh application-like object, with a built-in resources folder to put
// clips in (as "Audio/<name>.wav") and a preference store in a temporary folder.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/storage/folders.h"
#include "engine/storage/preference_store.h"
#include "src/bridge/audio/qz_sound2d.h"
#include "tests/engine/audio/wav_fixture.h"
#include "tests/support/bridge_fixture.h"

namespace sound2dtest {

class Sound2DTest : public testing_support::BridgeTest {
 public:
  // Frames of a twentieth of a second; clips are whole numbers of them.
  static constexpr float kDt = 0.05f;

  void SetUp() override {
    static std::atomic<int> counter{0};
    base =
        std::filesystem::temp_directory_path() / ("mossbay-sound2d-" + std::to_string(::getpid()) +
                                                  "-" + std::to_string(counter.fetch_add(1)));
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base / "resources");
    BridgeTest::SetUp();
    engine::Folders::SetBuiltinResources(base / "resources");
    engine::PreferenceStore::ResetForTests();
    ASSERT_TRUE(engine::PreferenceStore::Instance().Open(PrefsFile()));
    mossbay::RegisterSound2DTypes();
  }
  void TearDown() override {
    BridgeTest::TearDown();
    engine::PreferenceStore::ResetForTests();
    engine::Folders::ResetForTests();
    std::error_code ec;
    std::filesystem::remove_all(base, ec);
  }

  std::filesystem::path PrefsFile() const { return base / "preferences.db"; }

  // A silent clip of `seconds` at "Audio/<name>.wav".
  void Clip(const std::string& name, double seconds, const std::string& folder = "Audio/") {
    std::filesystem::path file = base / "resources" / (folder + name + ".wav");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << audiotest::WavSeconds(seconds);
  }

  // The manager on its own object, after its first frame (so its periodic check runs).
  mossbay::QZSound2D* Manager(const std::string& objectName = "_DUDorivurTessel_") {
    engine::SceneObject* object = engine::SceneObject::Create(objectName);
    auto* manager = object->AddComponent<mossbay::QZSound2D>();
    Frames(1, kDt);
    return manager;
  }

  // Runs frames covering `seconds`.
  void Run(double seconds) { Frames(static_cast<int>(seconds / kDt + 0.5), kDt); }

  // Effect sources on the manager's object (the background source excluded).
  std::size_t EffectSources(mossbay::QZSound2D* m) const {
    return m->sceneObject()->GetComponents<engine::AudioSource>().size() - 1;
  }

  std::filesystem::path base;
};

}  // namespace sound2dtest
