// A throw-away built-in resources folder for one test, installed as the engine's.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/storage/folders.h"

namespace testing_support {

class TempResources {
 public:
  TempResources() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() / ("res-" + std::to_string(::getpid()) + "-" +
                                                    info->test_suite_name() + "-" + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::Folders::SetBuiltinResources(dir);
  }
  ~TempResources() {
    engine::Folders::ResetForTests();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  TempResources(const TempResources&) = delete;
  TempResources& operator=(const TempResources&) = delete;

  // Writes `text` to `file` (a path below the folder, with its ending).
  std::filesystem::path Write(const std::string& file, const std::string& text) const {
    const std::filesystem::path path = dir / file;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // A data asset file "<name>.asset" of the registered `type`.
  void WriteAsset(const std::string& name, const std::string& type,
                  const std::string& fieldsJson) const {
    Write(name + ".asset", R"({"type": ")" + type + R"(", "fields": )" + fieldsJson + "}");
  }

  std::filesystem::path dir;
};

}  // namespace testing_support
