// "ResourcesManifest.cfg": a game's packages with their assets, scenes and sizes, and the
// scene table. Keys in the file are exactly the member names; unknown keys are ignored and
// missing ones keep the defaults; a member of the wrong JSON type fails the read.
//   {"Version": 3,
//    "AssetBundles": {"game001/ui": {"AssetBundleName": "game001/ui", "Assets": [...],
//                     "Scenes": [...], "Size": 1, "CompressSize": 1, "IsCompress": true,
//                     "IsNative": false, "IsPermanent": false}},
//    "Scenes": {"Level1": {"SceneLevelName": "Level1", "ScenePath": "...", "SceneConfigPath": ""}}}
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace mossbay {

// A name-keyed table that keeps the file's order.
template <class T>
using NamedTable = nlohmann::ordered_map<std::string, T>;

// The record named `name`, or null.
template <class T>
const T* FindIn(const NamedTable<T>& table, std::string_view name) {
  for (const auto& [key, value] : table) {
    if (key == name) return &value;
  }
  return nullptr;
}

struct ResourcesManifestData {
  struct AssetBundle {
    std::string AssetBundleName;      // relative file name inside the game folder, may hold "/"
    std::vector<std::string> Assets;  // lower-case project paths
    std::vector<std::string> Scenes;  // scene project paths
    std::int64_t Size = 0;            // package bytes
    std::int64_t CompressSize = 0;    // bytes of the ".7z" form on the content server
    bool IsCompress = false;
    bool IsNative = false;
    bool IsPermanent = false;
  };
  struct Scene {
    std::string SceneLevelName;
    std::string ScenePath;
    std::string SceneConfigPath;
  };

  std::uint32_t Version = 0;
  NamedTable<AssetBundle> AssetBundles;
  NamedTable<Scene> Scenes;
};

void from_json(const nlohmann::ordered_json& j, ResourcesManifestData::AssetBundle& v);
void to_json(nlohmann::ordered_json& j, const ResourcesManifestData::AssetBundle& v);
void from_json(const nlohmann::ordered_json& j, ResourcesManifestData::Scene& v);
void to_json(nlohmann::ordered_json& j, const ResourcesManifestData::Scene& v);
void from_json(const nlohmann::ordered_json& j, ResourcesManifestData& v);
void to_json(nlohmann::ordered_json& j, const ResourcesManifestData& v);

class ResourcesManifest {
 public:
  ResourcesManifestData Data;
  // Asset path to the bundles holding it, in package order; none until Build.
  std::optional<std::unordered_map<std::string, std::vector<std::string>>> AssetTable;
  // Scene path to the first bundle listing it; none until Build.
  std::optional<std::unordered_map<std::string, std::string>> SceneTable;

  // Reads the file into Data and builds the tables; on failure nothing changes.
  bool Load(const std::string& fileName);
  bool Save(const std::string& fileName) const;
  // Rebuilds both tables from Data.
  void Build();

  // Null when unknown. Pointers stay valid until Data changes.
  const ResourcesManifestData::AssetBundle* Find(std::string_view bundleName) const;
  const ResourcesManifestData::Scene* FindScene(std::string_view levelName) const;
  // The bundles holding the asset; null when unknown or the table was never built (logged).
  const std::vector<std::string>* GetAllAssetBundleName(const std::string& assetPath) const;
  std::optional<std::string> GetAssetBundleNameByScene(const std::string& scenePath) const;
  std::optional<std::string> GetAssetBundleNameBySceneLevelName(std::string_view levelName) const;
  bool IsPermanent(std::string_view bundleName) const;
  std::int64_t GetAssetBundleSize(std::string_view bundleName) const;
  std::int64_t GetAssetBundleCompressSize(std::string_view bundleName) const;
};

}  // namespace mossbay
