// A fresh built-in resources folder per test, with the engine world of EngineTest.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/storage/folders.h"
#include "tests/support/engine_fixture.h"

namespace assetstest {

class ResourcesTest : public testing_support::EngineTest {
 public:
  void SetUp() override {
    static std::atomic<int> counter{0};
    base_ =
        std::filesystem::temp_directory_path() / ("mossbay-assets-" + std::to_string(::getpid()) +
                                                  "-" + std::to_string(counter.fetch_add(1)));
    std::filesystem::remove_all(base_);
    root = base_ / "resources";
    std::filesystem::create_directories(root);
    EngineTest::SetUp();
    engine::Folders::SetBuiltinResources(root);
  }
  void TearDown() override {
    EngineTest::TearDown();
    engine::Folders::ResetForTests();
    std::error_code ec;
    std::filesystem::remove_all(base_, ec);
  }

  // Writes `text` to `relative` below the resources folder, creating folders on the way.
  void Write(const std::string& relative, const std::string& text) {
    WriteAt(root / relative, text);
  }
  // Writes beside the resources folder, where no load may reach.
  void WriteOutside(const std::string& relative, const std::string& text) {
    WriteAt(base_ / relative, text);
  }

  std::filesystem::path root;

 private:
  static void WriteAt(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  std::filesystem::path base_;
};

}  // namespace assetstest
