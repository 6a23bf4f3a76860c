/*
 * Builds content file paths and package addresses from the platform folders, the settings and the
 * installed summary. The root functions stack on one another, and an unset platform folder passes
 * through them as "". File lookups choose a root and meet in JoinChecked, which lowers the game
 * name and refuses unsafe joins. Package addresses instead keep the game name as given, so callers
 * must not pass it through the folder form first.
 */
#include "src/content/core/common.h"

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/storage/checked_path.h"
#include "src/content/catalogue/installed_summary.h"
#include "src/content/core/platform.h"
#include "src/foundation/core/text_case.h"
#include "src/foundation/settings/setting_reader.h"

namespace mossbay {

namespace {

// "" while the platform folder is unset, so nothing is ever placed below "/AssetBundle".
std::string UnderRoot(const std::string& root, const char* name) {
  if (root.empty()) return {};
  return root + "/" + name;
}

std::string JoinChecked(const std::string& root, std::string_view file, std::string_view game) {
  // Only the game name is lowered; the file keeps its case, so it must match the name on disk
  // exactly.
  const std::string folder = AsciiLower(game);
  engine::CheckedPath joined = engine::CheckedJoinAll(root, {folder, file});
  if (!joined) {
    engine::Log::Error("Refused content path " + folder + "/" + std::string(file) + ": " +
                       joined.reason());
    return {};
  }
  return joined.path.generic_string();
}

// An empty address becomes "/", not "".
std::string WithSlash(std::string_view url) {
  std::string out(url);
  if (out.empty() || out.back() != '/') out += '/';
  return out;
}

}  // namespace

std::string Common::PATH() {
  return UnderRoot(Platform::PERSISTENT_DATA_PATH(), ROOT_FOLDER_NAME);
}

std::string Common::INITIAL_PATH() {
  return UnderRoot(Platform::STREAMING_ASSETS_PATH(), ROOT_FOLDER_NAME);
}

std::string Common::CACHE_PATH() {
  return UnderRoot(PATH(), "Cache");
}

std::string Common::DOWNLOADCACHE_FILE_PATH() {
  return UnderRoot(CACHE_PATH(), "DownloadCache.cfg");
}

std::string Common::GetFileFullName(std::string_view file, std::string_view gamename) {
  // Without a setting record the reader has logged it; the installed copy is the default.
  std::shared_ptr<SettingAsset> setting = SettingReader::Asset();
  // Only an existing record with the flag off selects the shipped folder.
  const bool hotFix = !setting || setting->IsNeedHotFix;
  return JoinChecked(hotFix ? PATH() : INITIAL_PATH(), file, gamename);
}

std::string Common::GetInitialFileFullName(std::string_view file, std::string_view gamename) {
  return JoinChecked(INITIAL_PATH(), file, gamename);
}

std::string Common::GetCacheFileFullName(std::string_view file, std::string_view gamename) {
  return JoinChecked(CACHE_PATH(), file, gamename);
}

std::string Common::GetLaunchFileFullName(std::string_view file, std::string_view gamename) {
  // For "Chess" and "ResourcesManifest.cfg" this gives
  // PATH/Cache/Launch/chess/ResourcesManifest.cfg.
  return JoinChecked(UnderRoot(CACHE_PATH(), LAUNCH_FOLDER_NAME), file, gamename);
}

std::string Common::CalcAssetBundleDownloadURL(std::string_view url) {
  return WithSlash(url) + "AssetBundle/";
}

std::string Common::CalcAssetBundleDownloadURLBySubGame(std::string_view url,
                                                        std::string_view gamename) {
  std::shared_ptr<SummaryModel> summary = InstalledSummary::Get();
  if (!summary) return {};
  std::optional<std::int64_t> version = summary->FindContentVersion(std::string(gamename));
  if (!version) return {};
  // The spelling used for the version lookup also goes into the address: base "U", game "Chess"
  // and version 12 give "U/game/Chess/12/AssetBundle/".
  return WithSlash(url) + "game/" + std::string(gamename) + "/" + std::to_string(*version) +
         "/AssetBundle/";
}

std::string Common::CalcTransformHierarchyPath(const engine::Transform* trans) {
  std::vector<const engine::Transform*> chain;
  // Collects from the leaf up to the root, so the join below walks the chain backwards. A null
  // start leaves it empty and the result "".
  for (const engine::Transform* t = trans; t; t = t->parent()) chain.push_back(t);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!path.empty()) path += '/';
    // A transform without a scene object contributes its own name, so its level is not lost from
    // the path.
    const engine::SceneObject* owner = (*it)->sceneObject();
    path += owner ? owner->name() : (*it)->name();
  }
  return path;
}

}  // namespace mossbay
