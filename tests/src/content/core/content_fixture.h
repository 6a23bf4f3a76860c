// Engine world with the app's folders in a fresh temporary tree and a setting record whose
// hot-fix flag the test chooses; routines run on a host object until they finish.
#pragma once

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/storage/folders.h"
#include "src/foundation/settings/setting_asset.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/support/engine_fixture.h"

namespace testing_support {

class ContentTest : public EngineTest {
 public:
  struct Host : engine::Behaviour {};

  void SetUp() override {
    EngineTest::SetUp();
    mossbay::RegisterSettingTypes();
    persistent = temp.path() / "persistent";
    shipped = temp.path() / "shipped";
    builtin = temp.path() / "builtin";
    for (const auto& dir : {persistent, shipped, builtin}) std::filesystem::create_directories(dir);
    engine::Folders::SetPersistentData(persistent);
    engine::Folders::SetShippedAssets(shipped);
    engine::Folders::SetBuiltinResources(builtin);
    SetHotFix(true);
    host = engine::SceneObject::Create("host")->AddComponent<Host>();
  }
  void TearDown() override {
    EngineTest::TearDown();
    engine::Folders::ResetForTests();
  }

  // Writes the setting record; call before the first read (the reader caches it).
  void SetHotFix(bool on) {
    std::ofstream(builtin / "SettingAsset.asset")
        << R"({"type": "SettingAsset", "fields": {"IsNeedHotFix": )" << (on ? "true" : "false")
        << "}}";
  }

  static void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
  }
  static std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Runs `routine` on the host, frame by frame, until it has finished; false when it is still
  // running after `maxFrames`. Web requests finish on a worker, so frames leave it a moment.
  bool Run(engine::Routine routine, int maxFrames = 500) {
    bool finished = false;
    host->StartRoutine(Wrap(std::move(routine), &finished));
    for (int i = 0; i < maxFrames && !finished; ++i) {
      Frames(1);
      if (!finished) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return finished;
  }

  engine::testing::TempFolder temp;
  std::filesystem::path persistent, shipped, builtin;
  Host* host = nullptr;

 private:
  static engine::Routine Wrap(engine::Routine routine, bool* finished) {
    co_await std::move(routine);
    *finished = true;
  }
};

}  // namespace testing_support
