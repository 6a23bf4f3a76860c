#include "engine/assets/asset_loaders.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace engine::resources_detail {

std::shared_ptr<Object> LoadTextAsset(LoadInput in) {
  auto asset = std::make_shared<TextAsset>(std::move(in.text));
  asset->SetName(in.baseName);
  asset->SetPath(std::move(in.assetPath));
  return asset;
}

std::shared_ptr<Object> LoadTemplateAsset(LoadInput in) {
  std::string error;
  auto tmpl = Template::Parse(in.text, in.fileName, Resources::Resolver(), &error);
  if (!tmpl) {
    Log::Error(error);
    return nullptr;
  }
  tmpl->SetName(in.baseName);
  tmpl->SetPath(std::move(in.assetPath));
  return tmpl;
}

std::shared_ptr<Object> LoadSceneAsset(LoadInput in) {
  // Checked here so that a bad scene fails when it is loaded as an asset, not later.
  nlohmann::json doc = nlohmann::json::parse(in.text, nullptr, false);
  if (doc.is_discarded()) {
    Log::Error(in.fileName + ": malformed JSON");
    return nullptr;
  }
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
    Log::Error(in.fileName + ": a scene needs a list \"objects\"");
    return nullptr;
  }
  SceneDocument document;
  document.name = in.baseName;
  document.text = std::move(in.text);
  document.documentName = in.fileName;
  document.resolveAsset = Resources::Resolver();
  auto asset = std::make_shared<SceneAsset>(std::move(document));
  asset->SetName(in.baseName);
  asset->SetPath(std::move(in.assetPath));
  return asset;
}

}  // namespace engine::resources_detail
