// "ResourcesPackage.cfg": named lists of asset project paths.
//   {"Packages": {"Start": {"Name": "Start", "AssetList": ["assets/game/abc/ui/a.png"]}}}
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "src/content/core/resources_manifest.h"

namespace mossbay {

struct ResourcesPackagesData {
  struct Package {
    std::string Name;
    std::vector<std::string> AssetList;
  };
  // Kept in file order. Lookups compare this key, not the Name inside the record.
  NamedTable<Package> Packages;
};

// nlohmann finds these four functions by argument-dependent lookup, so they must stay in the
// namespace of the records.
void from_json(const nlohmann::ordered_json& j, ResourcesPackagesData::Package& v);
void to_json(nlohmann::ordered_json& j, const ResourcesPackagesData::Package& v);
void from_json(const nlohmann::ordered_json& j, ResourcesPackagesData& v);
void to_json(nlohmann::ordered_json& j, const ResourcesPackagesData& v);

class ResourcesPackages {
 public:
  // A successful Load replaces this as a whole, which makes pointers returned by Find invalid.
  ResourcesPackagesData Data;

  bool Load(const std::string& fileName);
  bool Save(const std::string& fileName) const;
  // Null when unknown.
  const ResourcesPackagesData::Package* Find(std::string_view packageName) const;
};

}  // namespace mossbay
