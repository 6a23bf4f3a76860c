// JXSpriteSheet: a flip-book. Its material's texture is cut into a grid of frames shown in turn
// at a fixed rate; the texture offset scrolls; the mesh's vertices bob up and down with a
// phase of their own.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/value_types.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace mossbay {

class JXSpriteSheet : public engine::Behaviour {
 public:
  // No sheet is cut into more frames than this.
  static constexpr std::int32_t kMaxFrames = 4096;

  std::int32_t TileX = 8;
  std::int32_t TileY = 8;
  float RollingSpeedX = 0;
  float RollingSpeedY = 0;
  float WaveRange = 0.1f;
  float WaveFrequency = 1;
  float Frames = 24;

  // The frame shown now, or -1 without frames.
  int currentFrame() const { return current_; }
  const std::vector<std::shared_ptr<engine::Texture>>& frames() const { return frames_; }
  const std::vector<float>& phases() const { return phases_; }
  void SeedPhases(std::uint32_t seed) { random_.seed(seed); }

  void OnStart() override;
  void OnUpdate() override;

 private:
  friend void RegisterSpriteSheetType();
  void CutFrames(const engine::Texture& sheet);

  std::shared_ptr<engine::Material> material_;
  std::shared_ptr<engine::Mesh> mesh_;
  std::vector<std::shared_ptr<engine::Texture>> frames_;
  double framePosition_ = 0;
  int current_ = -1;
  engine::Vec2 offset_{0};
  std::vector<float> phases_;
  std::vector<engine::Vec3> base_;
  std::vector<engine::Vec3> moved_;
  std::mt19937 random_{std::random_device{}()};
};

void RegisterSpriteSheetType();

}  // namespace mossbay
