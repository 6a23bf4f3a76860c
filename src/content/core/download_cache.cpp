/*
 * Keeps a table of bundle names and content hashes in memory and moves it to and from a JSON file.
 * Load and Save hand the whole table to the JSON file helpers, while the lookups search only the
 * copy in memory, so they reflect a file only after Load.
 */
#include "src/content/core/download_cache.h"

#include "src/content/core/json_file.h"
#include "src/content/core/json_members.h"

namespace mossbay {

using json_members::Read;
using json_members::RequireObject;

// The JSON library finds these conversions by argument-dependent lookup, so they must stay in the
// namespace of the types they convert.
void from_json(const nlohmann::ordered_json& j, DownloadCacheData::AssetBundle& v) {
  RequireObject(j, "AssetBundle");
  Read(j, "AssetBundleName", v.AssetBundleName);
  Read(j, "Hash", v.Hash);
}

void to_json(nlohmann::ordered_json& j, const DownloadCacheData::AssetBundle& v) {
  j = nlohmann::ordered_json{{"AssetBundleName", v.AssetBundleName}, {"Hash", v.Hash}};
}

void from_json(const nlohmann::ordered_json& j, DownloadCacheData& v) {
  RequireObject(j, "DownloadCache");
  json_members::ReadTable(j, "AssetBundles", v.AssetBundles);
}

void to_json(nlohmann::ordered_json& j, const DownloadCacheData& v) {
  j = nlohmann::ordered_json{{"AssetBundles", json_members::WriteTable(v.AssetBundles)}};
}

bool DownloadCache::Load(const std::string& fileName) {
  return JsonFileReader::ReadFromFile(Data, fileName);
}

bool DownloadCache::Save(const std::string& fileName) const {
  return JsonFileWriter::WriteToFile(Data, fileName);
}

bool DownloadCache::IsExist(std::string_view bundleName) const {
  return FindIn(Data.AssetBundles, bundleName) != nullptr;
}

// An absent bundle gives nullopt, while an entry with an empty hash gives an empty string, so
// callers can tell the two apart.
std::optional<std::string> DownloadCache::GetHash(std::string_view bundleName) const {
  const DownloadCacheData::AssetBundle* bundle = FindIn(Data.AssetBundles, bundleName);
  if (!bundle) return std::nullopt;
  return bundle->Hash;
}

}  // namespace mossbay
