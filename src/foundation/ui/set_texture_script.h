// A texture-to-material hook: GetMaterial answers the material to change (none here; types that
// derive from it answer theirs), SetTexture puts a texture into its "_MainTex".
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/render/material.h"

namespace mossbay {

class SetTextureScript : public engine::Behaviour {
 public:
  virtual std::shared_ptr<engine::Material> GetMaterial(int index);
  virtual void SetTexture(std::shared_ptr<engine::Texture> texture, int index);
};

}  // namespace mossbay
