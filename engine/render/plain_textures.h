// The engine's plain one-pixel textures, shared by everything that needs a neutral stand-in.
#pragma once

#include <memory>

#include "engine/assets/texture.h"

namespace engine {

class PlainTextures {
 public:
  static const std::shared_ptr<Texture>& White();  // (1, 1, 1, 1)
  static const std::shared_ptr<Texture>& Black();  // (0, 0, 0, 1)
  static const std::shared_ptr<Texture>& Clear();  // (0, 0, 0, 0)

 private:
  PlainTextures() = delete;
};

}  // namespace engine
