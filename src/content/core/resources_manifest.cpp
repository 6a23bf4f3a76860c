/*
 * Converts the manifest between JSON and records and answers lookups on it. Loading parses the
 * whole file into a temporary record, then replaces Data and builds two reverse tables, from asset
 * and from scene to bundle names. Lookups by name walk Data directly, while those by asset or
 * scene path use the tables, so a change made to Data by hand needs another Build before the two
 * agree.
 */
#include "src/content/core/resources_manifest.h"

#include "engine/core/log.h"
#include "src/content/core/json_file.h"
#include "src/content/core/json_members.h"

namespace mossbay {

using json_members::Read;
using json_members::ReadTable;
using json_members::RequireObject;

void from_json(const nlohmann::ordered_json& j, ResourcesManifestData::AssetBundle& v) {
  RequireObject(j, "AssetBundle");
  Read(j, "AssetBundleName", v.AssetBundleName);
  Read(j, "Assets", v.Assets);
  Read(j, "Scenes", v.Scenes);
  // A fractional number such as 1.5 throws here and fails the whole load, while a negative one is
  // accepted because the field is signed.
  Read(j, "Size", v.Size);
  Read(j, "CompressSize", v.CompressSize);
  Read(j, "IsCompress", v.IsCompress);
  Read(j, "IsNative", v.IsNative);
  Read(j, "IsPermanent", v.IsPermanent);
}

void to_json(nlohmann::ordered_json& j, const ResourcesManifestData::AssetBundle& v) {
  j = nlohmann::ordered_json{{"AssetBundleName", v.AssetBundleName},
                             {"Assets", v.Assets},
                             {"Scenes", v.Scenes},
                             {"Size", v.Size},
                             {"CompressSize", v.CompressSize},
                             {"IsCompress", v.IsCompress},
                             {"IsNative", v.IsNative},
                             {"IsPermanent", v.IsPermanent}};
}

void from_json(const nlohmann::ordered_json& j, ResourcesManifestData::Scene& v) {
  RequireObject(j, "Scene");
  Read(j, "SceneLevelName", v.SceneLevelName);
  Read(j, "ScenePath", v.ScenePath);
  Read(j, "SceneConfigPath", v.SceneConfigPath);
}

void to_json(nlohmann::ordered_json& j, const ResourcesManifestData::Scene& v) {
  j = nlohmann::ordered_json{{"SceneLevelName", v.SceneLevelName},
                             {"ScenePath", v.ScenePath},
                             {"SceneConfigPath", v.SceneConfigPath}};
}

void from_json(const nlohmann::ordered_json& j, ResourcesManifestData& v) {
  RequireObject(j, "ResourcesManifest");
  Read(j, "Version", v.Version);
  ReadTable(j, "AssetBundles", v.AssetBundles);
  ReadTable(j, "Scenes", v.Scenes);
}

void to_json(nlohmann::ordered_json& j, const ResourcesManifestData& v) {
  j = nlohmann::ordered_json{{"Version", v.Version},
                             {"AssetBundles", json_members::WriteTable(v.AssetBundles)},
                             {"Scenes", json_members::WriteTable(v.Scenes)}};
}

bool ResourcesManifest::Load(const std::string& fileName) {
  // A failed read returns before Build, so the old Data and its tables still match.
  if (!JsonFileReader::ReadFromFile(Data, fileName)) return false;
  Build();
  return true;
}

bool ResourcesManifest::Save(const std::string& fileName) const {
  return JsonFileWriter::WriteToFile(Data, fileName);
}

void ResourcesManifest::Build() {
  // Each table is replaced by an empty one, so bundles no longer in Data leave no entries behind.
  AssetTable.emplace();
  SceneTable.emplace();
  // The tables hand out the AssetBundleName member, whereas Find compares keys, so the two must be
  // equal for a returned name to be looked up again.
  for (const auto& [key, bundle] : Data.AssetBundles) {
    for (const std::string& asset : bundle.Assets) {
      (*AssetTable)[asset].push_back(bundle.AssetBundleName);
    }
    for (const std::string& scene : bundle.Scenes) {
      // An existing entry is kept: if bundles A and B both list a scene, the one earlier in the
      // file, A, is the answer.
      SceneTable->try_emplace(scene, bundle.AssetBundleName);
    }
  }
}

const ResourcesManifestData::AssetBundle* ResourcesManifest::Find(
    std::string_view bundleName) const {
  return FindIn(Data.AssetBundles, bundleName);
}

const ResourcesManifestData::Scene* ResourcesManifest::FindScene(std::string_view levelName) const {
  return FindIn(Data.Scenes, levelName);
}

// The pointer leads into AssetTable, so the next Build or successful Load makes it invalid.
const std::vector<std::string>* ResourcesManifest::GetAllAssetBundleName(
    const std::string& assetPath) const {
  if (!AssetTable) {
    engine::Log::Error("ResourceManifest AssetTable is null, can not load:" + assetPath);
    return nullptr;
  }
  auto it = AssetTable->find(assetPath);
  return it == AssetTable->end() ? nullptr : &it->second;
}

std::optional<std::string> ResourcesManifest::GetAssetBundleNameByScene(
    const std::string& scenePath) const {
  if (!SceneTable) return std::nullopt;
  auto it = SceneTable->find(scenePath);
  if (it == SceneTable->end()) return std::nullopt;
  return it->second;
}

// Takes two steps: the level name finds a Scene record in Data, whose ScenePath is then looked up
// in SceneTable. Empty if either step finds nothing or no Build has run.
std::optional<std::string> ResourcesManifest::GetAssetBundleNameBySceneLevelName(
    std::string_view levelName) const {
  const ResourcesManifestData::Scene* scene = FindScene(levelName);
  if (!scene) return std::nullopt;
  return GetAssetBundleNameByScene(scene->ScenePath);
}

bool ResourcesManifest::IsPermanent(std::string_view bundleName) const {
  const ResourcesManifestData::AssetBundle* bundle = Find(bundleName);
  return bundle && bundle->IsPermanent;
}

// An unknown bundle gives 0, just like a bundle whose size is 0; use Find to tell them apart.
std::int64_t ResourcesManifest::GetAssetBundleSize(std::string_view bundleName) const {
  const ResourcesManifestData::AssetBundle* bundle = Find(bundleName);
  return bundle ? bundle->Size : 0;
}

std::int64_t ResourcesManifest::GetAssetBundleCompressSize(std::string_view bundleName) const {
  const ResourcesManifestData::AssetBundle* bundle = Find(bundleName);
  return bundle ? bundle->CompressSize : 0;
}

}  // namespace mossbay
