// The parsed package map of one game (the format is described in pack_game.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mossbay::packer {

struct MapScene {
  std::string level;
  std::string path;  // project path as written, relative to the source tree
};

struct MapPackage {
  std::string name;
  std::vector<std::string> assets;  // files or folders, relative to the source tree
  std::vector<MapScene> scenes;
  bool compress = true;
  bool permanent = false;
};

struct PackageMap {
  std::string game;    // as on the content server
  std::string folder;  // lower case: the installed game folder
  std::uint32_t version = 0;
  std::optional<std::filesystem::path> mainapp;
  std::vector<MapPackage> packages;
  std::vector<std::pair<std::string, std::vector<std::string>>> resourcePackages;
};

// False with the reason in `error` for a malformed map, a name that fails the checked join, a
// package name not beginning with the game folder or not lower case, a repeated name, or a
// package whose file would be a folder of another ("g/a" and "g/a/b").
bool ParsePackageMap(std::string_view text, PackageMap* map, std::string* error);

}  // namespace mossbay::packer
