// Render textures of one size drawn into at once: fragment output i of a program lands in
// texture i. While a set is active, immediate draws go to it instead of the active render
// texture.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/render_texture.h"

namespace engine {

class RenderTargetSet {
 public:
  ~RenderTargetSet();
  // Null (logged) for none, more than four, textures of different sizes, or no context.
  static std::unique_ptr<RenderTargetSet> Create(
      std::vector<std::shared_ptr<RenderTexture>> targets);

  static RenderTargetSet* Active();
  // Null goes back to the active render texture.
  static void SetActive(RenderTargetSet* set);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::shared_ptr<RenderTexture>>& targets() const { return targets_; }
  // Private to render.
  unsigned framebuffer() const { return framebuffer_; }

 private:
  RenderTargetSet() = default;
  std::vector<std::shared_ptr<RenderTexture>> targets_;
  unsigned framebuffer_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace engine
