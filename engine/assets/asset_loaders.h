// Private to engine/assets: turns the bytes of one file (built-in or in a package) into its asset.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/resource_files.h"
#include "engine/assets/resources.h"

namespace engine::resources_detail {

struct LoadInput {
  std::string text;       // the file's bytes
  std::string fileName;   // relative, with ending: names the file in errors
  std::string assetPath;  // relative, without ending: the asset's path
  std::string baseName;   // file name without ending: the asset's name
  // Resolves {"asset": path} in templates, scenes and data assets; null: the built-in resources.
  AssetResolver resolver;
};

// Each answers null on a bad file, with the error logged naming the file and the place.
std::shared_ptr<Object> LoadTextAsset(LoadInput in);
std::shared_ptr<Object> LoadTemplateAsset(LoadInput in);
std::shared_ptr<Object> LoadSceneAsset(LoadInput in);
// A data asset whose type the query does not accept answers null without an error.
std::shared_ptr<Object> LoadDataAsset(LoadInput in, const ResourceQuery& query);
// A file of a kind added with AssetKinds, through its loader.
std::shared_ptr<Object> LoadRegisteredAsset(LoadInput in, std::string_view ending);
// Dispatches on the kind of the file's ending.
std::shared_ptr<Object> LoadOfKind(LoadInput in, const KindEnding& kind,
                                   const ResourceQuery& query);

}  // namespace engine::resources_detail
