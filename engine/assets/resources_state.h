// Private to engine/assets: the loader's static state, cleared by StaticReset.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/core/object.h"

namespace engine::resources_detail {

struct SceneIndex {
  std::filesystem::path root;                // the folder the index was built for
  std::map<std::string, std::string> files;  // scene name -> relative file, first in path order
  bool built = false;
};

struct ResourcesState {
  std::map<std::string, std::shared_ptr<Object>> cache;  // by full file path
  std::set<std::string> loading;  // files being loaded now: a reference back to one is a cycle
  SceneIndex scenes;
};

ResourcesState& State();

}  // namespace engine::resources_detail
