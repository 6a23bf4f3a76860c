/*
 * Turns the text of one file into an asset, with LoadOfKind choosing the loader by the kind of
 * ending. The loaders defined here follow one path: build or check the content, answer null on
 * failure, then set the asset's name and path. Each owns its LoadInput and moves strings out of
 * it, so a member must be read before it is moved.
 */
#include "engine/assets/asset_loaders.h"

#include <exception>
#include <nlohmann/json.hpp>

#include "engine/assets/asset_kinds.h"
#include "engine/core/log.h"

namespace engine::resources_detail {
namespace {
// Gives templates, scenes and registered kinds the same fallback when the input brings no
// resolver.
AssetResolver ResolverOf(const LoadInput& in) {
  return in.resolver ? in.resolver : Resources::Resolver();
}
}  // namespace

std::shared_ptr<Object> LoadTextAsset(LoadInput in) {
  auto asset = std::make_shared<TextAsset>(std::move(in.text));
  asset->SetName(in.baseName);
  asset->SetPath(std::move(in.assetPath));
  return asset;
}

// Parse gets the resolver because a template may refer to other assets.
std::shared_ptr<Object> LoadTemplateAsset(LoadInput in) {
  std::string error;
  auto tmpl = Template::Parse(in.text, in.fileName, ResolverOf(in), &error);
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
  // Exceptions are turned off in the parse, so malformed text arrives as a discarded value.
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
  // The original text is kept, not the parsed doc, which served only for the checks above.
  document.text = std::move(in.text);
  document.documentName = in.fileName;
  document.resolveAsset = ResolverOf(in);
  auto asset = std::make_shared<SceneAsset>(std::move(document));
  asset->SetName(in.baseName);
  asset->SetPath(std::move(in.assetPath));
  return asset;
}

std::shared_ptr<Object> LoadRegisteredAsset(LoadInput in, std::string_view ending) {
  // An ending without a kind answers null with no log, unlike a loader that fails.
  const AssetKindDesc* kind = AssetKinds::Find(ending);
  if (!kind) return nullptr;
  // A copy: a loader may register kinds itself.
  const AssetLoader load = kind->load;
  std::string error;
  std::shared_ptr<Asset> asset;
  try {
    // The loader gets views into `in`, so nothing may be moved out of it before the call returns,
    // and a loader must copy what it keeps.
    asset = load(AssetLoadInput{in.text, in.fileName, in.baseName, ResolverOf(in)}, &error);
  } catch (const std::exception& e) {
    // Loaders come from other areas; a throw must not leave the file marked as loading.
    asset = nullptr;
    error = e.what();
  }
  // Covers both a null answer and a throw. For ".png" the message says "png", and the reason is
  // added only if there is one.
  if (!asset) {
    Log::Error("Resources: \"" + in.fileName + "\" is not a valid " +
               std::string(ending.substr(1)) + " file" + (error.empty() ? "" : ": " + error));
    return nullptr;
  }
  asset->SetName(in.baseName);
  asset->SetPath(std::move(in.assetPath));
  return asset;
}

std::shared_ptr<Object> LoadOfKind(LoadInput in, const KindEnding& kind,
                                   const ResourceQuery& query) {
  // Only data assets need the query, since their type is not known from the ending.
  switch (kind.kind) {
    case kTextKind:
      return LoadTextAsset(std::move(in));
    case kTemplateKind:
      return LoadTemplateAsset(std::move(in));
    case kSceneKind:
      return LoadSceneAsset(std::move(in));
    case kDataKind:
      return LoadDataAsset(std::move(in), query);
    case kRegisteredKind:
      return LoadRegisteredAsset(std::move(in), kind.ending);
    default:
      return nullptr;
  }
}

}  // namespace engine::resources_detail
