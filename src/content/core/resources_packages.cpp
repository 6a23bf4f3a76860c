/*
 * Reads and writes the named asset lists through the shared JSON helpers and finds a list by its
 * key. Loading replaces Data only after the whole file has parsed, so a bad entry leaves the
 * earlier lists in place. Nothing is derived from Data, so a load needs no further step.
 */
#include "src/content/core/resources_packages.h"

#include "src/content/core/json_file.h"
#include "src/content/core/json_members.h"

namespace mossbay {

using json_members::Read;
using json_members::RequireObject;

void from_json(const nlohmann::ordered_json& j, ResourcesPackagesData::Package& v) {
  RequireObject(j, "Package");
  Read(j, "Name", v.Name);
  Read(j, "AssetList", v.AssetList);
}

void to_json(nlohmann::ordered_json& j, const ResourcesPackagesData::Package& v) {
  j = nlohmann::ordered_json{{"Name", v.Name}, {"AssetList", v.AssetList}};
}

void from_json(const nlohmann::ordered_json& j, ResourcesPackagesData& v) {
  RequireObject(j, "ResourcesPackages");
  json_members::ReadTable(j, "Packages", v.Packages);
}

void to_json(nlohmann::ordered_json& j, const ResourcesPackagesData& v) {
  j = nlohmann::ordered_json{{"Packages", json_members::WriteTable(v.Packages)}};
}

bool ResourcesPackages::Load(const std::string& fileName) {
  return JsonFileReader::ReadFromFile(Data, fileName);
}

bool ResourcesPackages::Save(const std::string& fileName) const {
  return JsonFileWriter::WriteToFile(Data, fileName);
}

const ResourcesPackagesData::Package* ResourcesPackages::Find(std::string_view packageName) const {
  // Scans in file order and compares keys exactly, case included.
  return FindIn(Data.Packages, packageName);
}

}  // namespace mossbay
