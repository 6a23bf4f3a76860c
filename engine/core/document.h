// Templates and scene documents (JSON) and Instantiate.
//
// A document: {"objects": [{"id": 1, "name": "Root", "active": true, "layer": 0, "tag": "...",
//   "parent": null, "transform": {"type": "Transform", "position": [0, 0, 0],
//   "rotation": [0, 0, 0], "scale": [1, 1, 1]}, "components": [{"id": 2, "type": "Spinner",
//   "enabled": true, "fields": {"speed": 2, "target": {"ref": 1}, "icon": {"asset": "x.png"}}}]}]}
// "parent" is the id of another object of the document. An unknown type or field, a reference
// to a missing object or malformed JSON is one error naming the document and the place.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/serializer.h"

namespace engine {

class Scene;
class SceneObject;
class Transform;

class Template final : public Asset {
 public:
  // Parses and checks the document's shape. Null (error set) on malformed JSON.
  static std::shared_ptr<Template> Parse(std::string_view text, std::string documentName,
                                         AssetResolver resolveAsset, std::string* error);
  const nlohmann::json& document() const { return doc_; }
  const std::string& documentName() const { return docName_; }
  const AssetResolver& resolver() const { return resolve_; }

 private:
  nlohmann::json doc_;
  std::string docName_;
  AssetResolver resolve_;
};

struct BuildOptions {
  Scene* scene = nullptr;       // null: the active scene
  Transform* parent = nullptr;  // the document's roots go below it
  bool keepWorld = false;
  bool runHooks = true;  // creation hooks once the whole tree exists
};

// Builds every object of a document. On failure nothing stays and `error` says why.
bool BuildDocument(const nlohmann::json& doc, const std::string& documentName,
                   const AssetResolver& resolve, const BuildOptions& options,
                   std::vector<SceneObject*>* roots, std::string* error);

// The first root of the template, with its tree; null (logged) on a bad document.
SceneObject* Instantiate(const Template& tmpl, Transform* parent = nullptr, bool keepWorld = false);
// Copies a tree: serialized fields are copied, runtime state is not; references inside the
// tree point at the copies.
SceneObject* Instantiate(SceneObject* original, Transform* parent = nullptr,
                         bool keepWorld = false);

// Writes a tree as a template document (ids are assigned in tree order).
nlohmann::json SaveTree(SceneObject* root);

}  // namespace engine
