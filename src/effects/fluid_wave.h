// JXFluidWave: a liquid body in a container. Rays cast outward from its position against the
// container's walls (through the scene queries) find the outline; a closed mesh of surface
// rings, a bottom and a side wall fills it; circular ripples, started by a press on the liquid
// or by scripts, move the surface as travelling sine waves that fade with distance and, after
// their duration, with time until they are removed. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/message.h"
#include "engine/core/value_types.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "src/foundation/core/event.h"

namespace mossbay {

struct JXWaveInfo {
  float Time = 0;
  float MoveSpeed = 0;
  float MaxRange = 0;
  float Frequency = 0;
  float Duration = 0;
  float Damping = 0;
  float DestoryDamping = 0;
  float DestoryDelay = 0;
  engine::Vec2 Position{0};

  // The height this ripple adds at local (x, z).
  float CalcWaveDepth(float x, float z) const;
};

class JXFluidWave : public engine::Behaviour {
 public:
  // Bounds of the settings that size the mesh and the ripple list.
  static constexpr std::int32_t kMaxPrecision = 256;
  static constexpr std::int32_t kMaxPrecisionCircle = 256;
  static constexpr std::int32_t kMaxWaves = 256;

  float MoveSpeed = 5;
  float MaxRange = 1;
  float Frequency = 3;
  float Duration = 1;
  float Damping = 0.1f;
  float DestoryDamping = 0.5f;
  float DestoryDelay = 6;
  float MaxRadius = 10;
  std::int32_t Precision = 12;
  std::int32_t PrecisionCircle = 15;
  bool IsDebug = false;
  std::int32_t MaxWaveCount = 10;
  std::int32_t EdgeLayerMask = -1;

  Event<JXFluidWave*> OnTouch;

  float BaseHeight() const { return baseHeight_; }
  void SetBaseHeight(float height);
  engine::Color Color() const { return color_; }
  void SetColor(engine::Color color);
  float SmoothValue() const { return smooth_; }
  void SetSmoothValue(float value);

  void AddWaveInLocalPosition(engine::Vec2 pos, float moveSpeed, float maxRange, float frequency,
                              float damping, float duration, float destoryDamping,
                              float destoryDelay);
  void AddWaveInLocalPosition(engine::Vec2 pos);
  void AddWaveInWorldPosition(engine::Vec3 pos, float moveSpeed, float maxRange, float frequency,
                              float damping, float duration, float destoryDamping,
                              float destoryDelay);
  void AddWaveInWorldPosition(engine::Vec3 pos);

  // "OnPress": a press (true) on the liquid starts a ripple where the main camera's ray hits it.
  void OnPress(const engine::MessageArg& pressed);

  const std::vector<JXWaveInfo>& waves() const { return waves_; }
  const std::shared_ptr<engine::Mesh>& mesh() const { return mesh_; }
  // The touch area: the outline's bounding rectangle at the level (size y is 0).
  engine::Vec3 touchCenter() const { return touchCenter_; }
  engine::Vec3 touchSize() const { return touchSize_; }

  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  friend void RegisterFluidWaveType();
  std::vector<engine::Vec3> CalcEdgeRayTests(float h) const;
  void UpdateLevel();
  void BuildIndices();
  void UpdateNormals();
  int S(int r, int k) const { return 1 + r * p_ + k; }
  int E(int k) const { return 1 + c_ * p_ + k; }

  float baseHeight_ = 1;
  engine::Color color_{0.1f, 0.8f, 1, 0.9f};
  float smooth_ = 5;
  int p_ = 0, c_ = 0;  // precision and rings as the mesh was made
  std::shared_ptr<engine::Mesh> mesh_;
  std::shared_ptr<engine::Material> material_;
  std::vector<engine::Vec3> vertices_;
  std::vector<engine::Vec3> normals_;
  std::vector<engine::Color> colors_;
  std::vector<int> indices_;
  std::vector<engine::Vec3> outline_;
  std::vector<JXWaveInfo> waves_;
  bool dirty_ = true;
  bool started_ = false;
  bool hasTouchArea_ = false;
  engine::Vec3 touchCenter_{0}, touchSize_{0};
};

void RegisterFluidWaveType();

}  // namespace mossbay
