// Draws a polyline as a ribbon facing the camera: a width and a colour at each end, blended
// along the line; points in world space or in the object's space.
#pragma once

#include <vector>

#include "engine/render/renderer.h"

namespace engine {

class LineRenderer : public Renderer {
 public:
  LineRenderer();

  const std::vector<Vec3>& positions() const { return positions_; }
  void SetPositions(std::vector<Vec3> positions) { positions_ = std::move(positions); }
  int positionCount() const { return static_cast<int>(positions_.size()); }
  void SetPosition(int index, Vec3 p);

  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 1};
  bool useWorldSpace = true;
  bool loop = false;

  Bounds bounds() const override;
  void Submit(DrawList& list) override;

 private:
  friend void RegisterRendererTypes();
  std::vector<Vec3> WorldPoints() const;
  std::vector<Vec3> positions_;
};

}  // namespace engine
