// "DownloadCache.cfg": packages already fetched into the staging folder, with the content hash
// (32 hex digits) they had in the dependency manifest they were fetched for.
//   {"AssetBundles": {"game001/ui": {"AssetBundleName": "game001/ui", "Hash": "..."}}}
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "src/content/core/resources_manifest.h"

namespace mossbay {

struct DownloadCacheData {
  struct AssetBundle {
    std::string AssetBundleName;
    std::string Hash;
  };
  NamedTable<AssetBundle> AssetBundles;
};

void from_json(const nlohmann::ordered_json& j, DownloadCacheData::AssetBundle& v);
void to_json(nlohmann::ordered_json& j, const DownloadCacheData::AssetBundle& v);
void from_json(const nlohmann::ordered_json& j, DownloadCacheData& v);
void to_json(nlohmann::ordered_json& j, const DownloadCacheData& v);

class DownloadCache {
 public:
  DownloadCacheData Data;

  bool Load(const std::string& fileName);
  // Written atomically.
  bool Save(const std::string& fileName) const;
  bool HasData() const { return !Data.AssetBundles.empty(); }
  bool IsExist(std::string_view bundleName) const;
  std::optional<std::string> GetHash(std::string_view bundleName) const;
};

}  // namespace mossbay
