// ORVEL.Water: a flat grid for a 3D water surface whose material (the Gerstner water program)
// gets the wave settings, and a refraction camera that renders the scene without the water
// layer into a texture the material samples. Waves are computed on the GPU; WaveOffset gives
// the same displacement on the CPU.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/value_types.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_texture.h"

namespace mossbay::ORVEL {

class Water : public engine::Behaviour {
 public:
  static constexpr const char* kLayer = "Water";
  static constexpr const char* kCameraSuffix = "______orvel_refraction_camera";
  // Grid cells a side are kept to this.
  static constexpr std::int32_t kMaxTiles = 1024;

  std::int32_t TileWidth = 10;
  std::int32_t TileHeight = 10;
  float TileScale = 1;
  float WaveAmplitude = 2;
  float WaveFrequency = 1;
  float WaveSteepness = 10;
  float WaveSpeed = 1;
  float WaveDirection = 0;
  float RenderTexturePrecision = 1;

  void ResetMesh();
  void ResetWave();
  void ResetRefractionTexture();

  // The displacement the water program gives a grid point (local x, z) at `time` seconds.
  engine::Vec3 WaveOffset(engine::Vec2 xz, float time) const;

  const std::shared_ptr<engine::Mesh>& mesh() const { return mesh_; }
  const std::shared_ptr<engine::Material>& material() const { return material_; }
  engine::Camera* refractionCamera() const { return refraction_.get(); }

  void OnCreate() override;
  void OnBeforeRender(engine::Component* camera) override;
  void OnDestroy() override;

 private:
  friend void RegisterWaterType();
  void FindOrMakeRefractionCamera(const engine::Camera& main);

  std::shared_ptr<engine::Mesh> mesh_;
  std::shared_ptr<engine::Material> material_;
  engine::Ref<engine::Camera> refraction_;
  bool warnedNoCamera_ = false;
};

void RegisterWaterType();

}  // namespace mossbay::ORVEL
