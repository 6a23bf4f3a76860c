// A scene document loaded from the built-in resources as an asset (a ".scene" file).
#pragma once

#include <string>

#include "engine/core/asset.h"
#include "engine/core/scene.h"

namespace engine {

class SceneAsset final : public Asset {
 public:
  explicit SceneAsset(SceneDocument document) : document_(std::move(document)) {}
  // The scene's name (the file's base name), its JSON text and how its references resolve.
  const SceneDocument& document() const { return document_; }
  const std::string& sceneName() const { return document_.name; }

 private:
  SceneDocument document_;
};

}  // namespace engine
