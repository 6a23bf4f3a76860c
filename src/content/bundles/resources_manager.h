// The resource facade: loads an asset by project path from the mini-game's or the main app's
// packages (a mini-game path falls back to the same relative path in the main app), then from
// the built-in resources, as the current load pattern allows; it also holds the current game
// folder. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/object.h"
#include "src/content/bundles/load_pattern.h"

namespace mossbay {

class ResourcesManager {
 public:
  static constexpr const char* CONTAINER_RESOURCES_DIRECTORY = "Assets/DUDorivurTesselCorvana/";

  // Script-readable and writable state.
  static std::string& RESOURCES_LOCAL_DIRECTORY();      // "Assets/Resources/"
  static std::shared_ptr<ILoadPattern>& LoadPattern();  // a DefaultLoadPattern at first
  static std::string& GAME_FOLDER();                    // lower case, "" at first
  static std::string& SUBGAME_RESOURCES_DIRECTORY();    // "Assets/Game/" + GAME_FOLDER + "/"
  static std::string& MAINGAME_RESOURCES_DIRECTORY();   // "Assets/MainApp/"

  // GAME_FOLDER = lower-case `gameName`; the mini-game directory follows it.
  static void SetGameFolderName(std::string_view gameName);

  // The asset at the project path `asset`; none when no allowed source has it.
  static std::shared_ptr<engine::Object> Load(std::type_index systemType, const std::string& asset,
                                              bool isMainApp);
  template <class T>
  static std::shared_ptr<T> Load(const std::string& asset, bool isMainApp) {
    return std::dynamic_pointer_cast<T>(Load(std::type_index(typeid(T)), asset, isMainApp));
  }
  static std::shared_ptr<engine::Object> Load(const std::string& assetName) {
    return Load(std::type_index(typeid(engine::Object)), assetName, false);
  }

  // Below the current mini-game's folder.
  static std::shared_ptr<engine::Object> LoadByRelativePath(const std::string& assetName);
  static std::shared_ptr<engine::Object> LoadByRelativePath(std::type_index systemType,
                                                            const std::string& assetName);
  // Below "Assets/MainApp/".
  static std::shared_ptr<engine::Object> LoadMainAppResource(const std::string& assetName);
  static std::shared_ptr<engine::Object> LoadMainAppResource(std::type_index systemType,
                                                             const std::string& assetName);
  // Below "Assets/DUDorivurTesselCorvana/", from the main app.
  static std::shared_ptr<engine::Object> LoadContainerResource(const std::string& assetName);
  static std::shared_ptr<engine::Object> LoadContainerResource(std::type_index systemType,
                                                               const std::string& assetName);

  // The built-in resource for a project path below "Assets/Resources/" (ending dropped).
  static std::shared_ptr<engine::Object> LoadResources(std::type_index systemType,
                                                       const std::string& asset);
  template <class T>
  static std::shared_ptr<T> LoadResources(const std::string& asset) {
    return std::dynamic_pointer_cast<T>(LoadResources(std::type_index(typeid(T)), asset));
  }

  // No file is read past this size.
  static constexpr std::uint64_t kMaxFileBytes = 64ull << 20;
  // A whole file below the persistent-data, temporary-cache or shipped-assets folder; none when
  // the name is empty, the file is missing, or the path lies outside those folders (logged).
  static std::optional<std::string> LoadTextFile(const std::string& file_name);
  static std::optional<std::vector<std::uint8_t>> LoadByteFile(const std::string& file_name);

 private:
  ResourcesManager() = delete;
};

}  // namespace mossbay
