// Test content: one game folder (packages, the "AssetBundle" dependency manifest,
// "ResourcesManifest.cfg" and "ResourcesPackage.cfg") written from a small description.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace bundlestest {

struct FixtureScene {
  std::string level;  // stored at "assets/game/<game>/<level>.scene"
  std::string text;   // the scene document
};

struct FixturePackage {
  std::string name;                                         // e.g. "mainapp/ui"
  std::vector<std::pair<std::string, std::string>> assets;  // project path, bytes
  std::vector<FixtureScene> scenes;
  std::vector<std::string> dependencies;  // direct, may name main-app packages
};

struct FixtureGame {
  std::string folder;  // lower case, e.g. "mainapp"
  std::uint32_t version = 1;
  std::vector<FixturePackage> packages;
  std::vector<std::pair<std::string, std::vector<std::string>>> resourcePackages;
};

// Writes the game below `root`/<folder>; false with `error` set when a file cannot be written.
bool WriteGameFolder(const std::filesystem::path& root, const FixtureGame& game,
                     std::string* error);

// A scene document with one root object of that name.
std::string SceneWithRoot(const std::string& rootName);

void WriteFile(const std::filesystem::path& file, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& file);

}  // namespace bundlestest
