// The built-in scene list: every ".scene" file below the built-in folder, found by base name.
#include <algorithm>
#include <system_error>
#include <vector>

#include "engine/assets/asset_loaders.h"
#include "engine/assets/resource_files.h"
#include "engine/assets/resources.h"
#include "engine/assets/resources_state.h"
#include "engine/core/log.h"
#include "engine/storage/checked_path.h"
#include "engine/storage/folders.h"

namespace engine {
namespace fs = std::filesystem;
using namespace resources_detail;

namespace {

constexpr std::string_view kSceneEnding = ".scene";

// Walks the folder without following links out of it; unreadable folders are skipped.
void BuildIndex(SceneIndex& index, const fs::path& root) {
  index = SceneIndex{};
  index.root = root;
  index.built = true;
  if (root.empty()) return;
  std::vector<std::string> files;
  std::error_code ec;
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::error_code fileEc;
    if (!it->is_regular_file(fileEc) || it->path().extension() != kSceneEnding) continue;
    files.push_back(it->path().lexically_relative(root).generic_string());
  }
  std::sort(files.begin(), files.end());
  for (const std::string& rel : files) {
    std::string name = fs::path(rel).stem().string();
    if (!name.empty()) index.files.emplace(name, rel);  // the first in path order wins
  }
}

SceneIndex& Index(bool rebuild) {
  SceneIndex& index = State().scenes;
  fs::path root = Folders::BuiltinResources();
  if (rebuild || !index.built || index.root != root) BuildIndex(index, root);
  return index;
}

}  // namespace

std::vector<std::string> Resources::SceneNames() {
  std::vector<std::string> names;
  for (const auto& [name, file] : Index(true).files) names.push_back(name);
  return names;
}

std::optional<SceneDocument> Resources::FindScene(std::string_view sceneName) {
  if (sceneName.empty()) return std::nullopt;
  const SceneIndex* index = &Index(false);
  auto it = index->files.find(std::string(sceneName));
  if (it == index->files.end()) {
    // Files may have been added since the index was built.
    index = &Index(true);
    it = index->files.find(std::string(sceneName));
    if (it == index->files.end()) return std::nullopt;
  }
  const std::string file = it->second;
  // The file name came from a listing, yet a link or an odd name must not lead outside.
  CheckedPath checked = CheckedJoin(index->root, file);
  if (!checked) {
    Log::Error("Resources: scene file \"" + file + "\" is refused: " + checked.reason());
    return std::nullopt;
  }
  std::optional<std::string> text = ReadBounded(checked.path, file, kMaxFileBytes);
  if (!text) return std::nullopt;
  SceneDocument doc;
  doc.name = std::string(sceneName);
  doc.text = std::move(*text);
  doc.documentName = file;
  doc.resolveAsset = Resolver();
  return doc;
}

int Resources::InstallSceneSource() {
  return Scenes::AddSource([](std::string_view name) { return FindScene(name); });
}

}  // namespace engine
