// Gizmos: lines, wire shapes and labels in world space, recorded during a frame and drawn over
// it through the main camera where the debug tools are allowed (debug_tools.h). The lists of a
// frame are kept until the next frame begins, so tests read what a frame recorded.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/value_types.h"

namespace engine {

struct GizmoLine {
  Vec3 from{0};
  Vec3 to{0};
  Color color{1, 1, 1, 1};
  bool operator==(const GizmoLine&) const = default;
};

struct GizmoLabel {
  Vec3 position{0};
  std::string text;
  Color color{1, 1, 1, 1};
};

class Gizmos {
 public:
  // A frame keeps at most this many lines and labels; later ones are dropped.
  static constexpr std::size_t kMaxLines = 200000;
  static constexpr std::size_t kMaxLabels = 10000;

  static void Line(Vec3 from, Vec3 to, Color color);
  // The outline of a rectangle in the plane of `lowerLeft`, x and y along the world axes.
  static void WireRect(Vec3 lowerLeft, Vec2 size, Color color);
  // The twelve edges of an axis-aligned box.
  static void WireBox(Vec3 center, Vec3 size, Color color);
  static void Label(Vec3 position, std::string text, Color color);

  static const std::vector<GizmoLine>& Lines();
  static const std::vector<GizmoLabel>& Labels();
  static bool HasShapes();
  // Drops the frame's shapes (the next frame does this itself).
  static void Clear();

 private:
  Gizmos() = delete;
};

}  // namespace engine
