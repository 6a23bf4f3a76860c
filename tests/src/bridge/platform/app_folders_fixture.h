// BridgeTest with the app's three folders set to fresh temporary folders.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

#include "engine/storage/folders.h"
#include "tests/support/bridge_fixture.h"

namespace mossbay::testing_platform {

// Gives each test its own persistent, cache and shipped folders on the real disk and points the
// engine's folder settings at them. BridgeTest is set up first and torn down last, so the folder
// work runs inside its lifetime.
class AppFoldersTest : public testing_support::BridgeTest {
 public:
  void SetUp() override {
    BridgeTest::SetUp();
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps test processes running side by side apart, and the test name separates
    // tests within one process. Leftovers under the same name are deleted before the folders are
    // made, so a test starts with empty ones.
    base = std::filesystem::temp_directory_path() /
           ("mossbay_platform_" + std::to_string(::getpid()) + "_" + info->name());
    std::filesystem::remove_all(base);
    persistent = base / "persistent";
    cache = base / "cache";
    shipped = base / "shipped";
    for (const auto& dir : {persistent, cache, shipped}) std::filesystem::create_directories(dir);
    engine::Folders::SetPersistentData(persistent);
    engine::Folders::SetTemporaryCache(cache);
    engine::Folders::SetShippedAssets(shipped);
  }
  void TearDown() override {
    // The engine drops the paths before the folders they name are deleted.
    engine::Folders::ResetForTests();
    std::filesystem::remove_all(base);
    BridgeTest::TearDown();
  }

  // Writes `bytes` to `path`, creating its folders.
  static void Write(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  std::filesystem::path base, persistent, cache, shipped;
};

}  // namespace mossbay::testing_platform
