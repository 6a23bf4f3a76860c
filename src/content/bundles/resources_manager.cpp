/*
 * Resolves a project path to an asset through up to three sources, and reads whole files that
 * scripts name by full path. The typed and untyped loaders prefix a folder and end in one central
 * load, which asks the package managers first and the built-in resources last, as the load pattern
 * permits. Folder names and pattern live in one shared record that the accessors expose by
 * reference, so a script's write takes effect on the next load. Text and byte reads share a
 * separate path that confines names to the app's folders. Failures come back as none, not as
 * exceptions from the file reads.
 */
#include "src/content/bundles/resources_manager.h"

#include <exception>
#include <filesystem>
#include <initializer_list>

#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/storage/checked_path.h"
#include "engine/storage/file_io.h"
#include "engine/storage/folders.h"
#include "src/content/bundles/asset_bundle_manager.h"
#include "src/content/bundles/asset_bundle_sub_game_manager.h"
#include "src/content/core/file_helper.h"
#include "src/foundation/core/text_case.h"

namespace mossbay {

namespace {

constexpr const char* kMainAppDirectory = "Assets/MainApp/";

// The initial mini-game directory has a double slash because that is what an empty game folder
// produces: "Assets/Game/" + "" + "/".
struct FacadeState {
  std::string resourcesLocal = "Assets/Resources/";
  std::shared_ptr<ILoadPattern> pattern = std::make_shared<DefaultLoadPattern>();
  std::string gameFolder;
  std::string subgameDirectory = "Assets/Game//";
  std::string maingameDirectory = kMainAppDirectory;
};

FacadeState& State() {
  return engine::StaticReset::Hold([] { return FacadeState{}; });
}

// Cuts out each match of `part` going left to right. The search resumes at the cut, so a match
// formed across the seam stays: removing "ab" from "aabb" leaves "ab".
std::string RemoveAll(std::string text, const std::string& part) {
  // An empty `part` would be found at every position with nothing erased, and the loop would never
  // end.
  if (part.empty()) return text;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
    text.erase(at, part.size());
  return text;
}

// Scripts name files by full path; only the app's own folders may be read, each through the
// checked join.
std::optional<std::filesystem::path> CheckedScriptFile(const std::string& file_name) {
  for (const std::filesystem::path& root :
       {engine::Folders::PersistentData(), engine::Folders::TemporaryCache(),
        engine::Folders::ShippedAssets()}) {
    // An empty root would turn into the prefix "/" below and accept every absolute path.
    if (root.empty()) continue;
    std::string prefix = root.generic_string();
    // The closing slash makes the match stop at a folder boundary: root "/data/app" must not
    // accept "/data/app2/x".
    if (!prefix.ends_with('/')) prefix += '/';
    if (!file_name.starts_with(prefix)) continue;
    // Only the part after the prefix is joined. The first root whose prefix matches decides; a
    // refusal by the join ends the search without trying the other roots.
    engine::CheckedPath checked =
        engine::CheckedJoin(root, std::string_view(file_name).substr(prefix.size()));
    if (checked) return checked.path;
    engine::Log::Error("Refused file name " + file_name + ": " + checked.reason());
    return std::nullopt;
  }
  engine::Log::Error("Refused file name " + file_name + ": outside the app's folders");
  return std::nullopt;
}

// Missing files are an ordinary answer and give none without a log; refused names and failed reads
// are logged.
std::optional<std::string> ReadScriptFile(const std::string& file_name) {
  if (file_name.empty()) return std::nullopt;
  try {
    std::error_code ec;
    // With the error code overload a failed status query also counts as not existing instead of
    // throwing.
    if (!std::filesystem::exists(file_name, ec)) return std::nullopt;
    std::optional<std::filesystem::path> file = CheckedScriptFile(file_name);
    if (!file) return std::nullopt;
    engine::ReadFileResult read = engine::ReadFileBounded(*file, ResourcesManager::kMaxFileBytes);
    // Covers a file that disappears between the existence test and the read.
    if (read.error == engine::ReadFileError::Missing) return std::nullopt;
    if (!read.ok()) {
      engine::Log::Error("Read " + file_name + " failed: " +
                         (read.detail.empty() ? std::string("unreadable") : read.detail));
      return std::nullopt;
    }
    // A member of a local is not moved implicitly; without the move a content of up to 64 MiB
    // would be copied.
    return std::move(read.bytes);
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
    return std::nullopt;
  }
}

// A manager without an instance counts as a miss, so the caller goes on to its next source.
std::shared_ptr<engine::Object> FromManager(bool mainApp, std::type_index type,
                                            const std::string& asset) {
  if (mainApp) {
    AssetBundleManager* manager = AssetBundleManager::Instance();
    return manager ? manager->LoadAsset(type, asset, true, false) : nullptr;
  }
  AssetBundleSubGameManager* manager = AssetBundleSubGameManager::Instance();
  return manager ? manager->LoadAsset(type, asset, true, false) : nullptr;
}

}  // namespace

std::string& ResourcesManager::RESOURCES_LOCAL_DIRECTORY() {
  return State().resourcesLocal;
}
std::shared_ptr<ILoadPattern>& ResourcesManager::LoadPattern() {
  return State().pattern;
}
// Writing through this reference leaves the mini-game directory as it was; SetGameFolderName
// changes both together.
std::string& ResourcesManager::GAME_FOLDER() {
  return State().gameFolder;
}
std::string& ResourcesManager::SUBGAME_RESOURCES_DIRECTORY() {
  return State().subgameDirectory;
}
std::string& ResourcesManager::MAINGAME_RESOURCES_DIRECTORY() {
  return State().maingameDirectory;
}

// "Poker" gives the folder "poker" and the directory "Assets/Game/poker/".
void ResourcesManager::SetGameFolderName(std::string_view gameName) {
  FacadeState& s = State();
  s.gameFolder = AsciiLower(gameName);
  s.subgameDirectory = "Assets/Game/" + s.gameFolder + "/";
}

// Example with game folder "poker": "Assets/Game/poker/ui/a.prefab" is asked of the mini-game's
// packages, then as "Assets/MainApp/ui/a.prefab" of the main app's, then of the built-in resources
// under its original path.
std::shared_ptr<engine::Object> ResourcesManager::Load(std::type_index systemType,
                                                       const std::string& asset, bool isMainApp) {
  FacadeState& s = State();
  // Scripts can clear the pattern through the accessor; a null one acts as All.
  const emLoadPattern pattern = s.pattern ? s.pattern->ResourcesLoadPattern() : emLoadPattern::All;
  if (UsesPackages(pattern)) {
    // A path naming the main app folder goes to the main app's manager even when the caller passed
    // false.
    const bool mainApp = isMainApp || asset.find(kMainAppDirectory) != std::string::npos;
    if (auto object = FromManager(mainApp, systemType, asset)) return object;
    // A mini-game path falls back to the same relative path in the main app.
    const std::string fallback = kMainAppDirectory + RemoveAll(asset, s.subgameDirectory);
    if (auto object = FromManager(true, systemType, fallback)) {
      engine::Log::Warning("Subapp res loading from main: " + asset);
      return object;
    }
  }
  if (UsesBuiltin(pattern)) return LoadResources(systemType, asset);
  return nullptr;
}

std::shared_ptr<engine::Object> ResourcesManager::LoadByRelativePath(const std::string& assetName) {
  return LoadByRelativePath(std::type_index(typeid(engine::Object)), assetName);
}
std::shared_ptr<engine::Object> ResourcesManager::LoadByRelativePath(std::type_index systemType,
                                                                     const std::string& assetName) {
  // Passing false asks the mini-game's packages first; the main app fallback in Load still
  // applies.
  return Load(systemType, State().subgameDirectory + assetName, false);
}

std::shared_ptr<engine::Object> ResourcesManager::LoadMainAppResource(
    const std::string& assetName) {
  return LoadMainAppResource(std::type_index(typeid(engine::Object)), assetName);
}
// Uses the writable directory, while Load's routing and fallback use the constant; changing the
// directory does not move those two.
std::shared_ptr<engine::Object> ResourcesManager::LoadMainAppResource(
    std::type_index systemType, const std::string& assetName) {
  return Load(systemType, State().maingameDirectory + assetName, true);
}

std::shared_ptr<engine::Object> ResourcesManager::LoadContainerResource(
    const std::string& assetName) {
  return LoadContainerResource(std::type_index(typeid(engine::Object)), assetName);
}
std::shared_ptr<engine::Object> ResourcesManager::LoadContainerResource(
    std::type_index systemType, const std::string& assetName) {
  // The flag must be true here: the container folder does not contain "Assets/MainApp/", so Load
  // would otherwise ask the mini-game's packages first.
  return Load(systemType, CONTAINER_RESOURCES_DIRECTORY + assetName, true);
}

// Built-in resources are named relative to the resources folder and without ending:
// "Assets/Resources/ui/icon.png" is looked up as "ui/icon".
std::shared_ptr<engine::Object> ResourcesManager::LoadResources(std::type_index systemType,
                                                                const std::string& asset) {
  const std::string name = FileHelper::AbsoluteToRelativePath(
      State().resourcesLocal, FileHelper::GetPathWithoutExtension(asset));
  if (name.empty()) return nullptr;
  return engine::Resources::Load(name, systemType);
}

std::optional<std::string> ResourcesManager::LoadTextFile(const std::string& file_name) {
  return ReadScriptFile(file_name);
}

std::optional<std::vector<std::uint8_t>> ResourcesManager::LoadByteFile(
    const std::string& file_name) {
  std::optional<std::string> bytes = ReadScriptFile(file_name);
  if (!bytes) return std::nullopt;
  // A read of zero bytes gives an empty vector, which callers can tell apart from none.
  return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

}  // namespace mossbay
