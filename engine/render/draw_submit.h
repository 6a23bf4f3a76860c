// Private to render: turning a camera's draw list into GL draws. Items are sorted by render
// queue, sorting layer, order and (transparent queues) distance back to front; neighbours with
// the same material and texture share one draw.
#pragma once

#include "engine/core/value_types.h"
#include "engine/render/bounds.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"

namespace engine {

// The six planes of a view-projection matrix.
class Frustum {
 public:
  explicit Frustum(const Mat4& viewProj);
  // False only when the box lies wholly outside a plane.
  bool Touches(const Bounds& b) const;

 private:
  Vec4 planes_[6];
};

struct SubmitTarget {
  unsigned framebuffer = 0;
  Rect viewport;
  ClearFlags clear = ClearFlags::Color;
  Color background;
  Mat4 viewProj{1};
};

struct SubmitResult {
  int drawCalls = 0;
  int batchedItems = 0;  // items that joined the draw of an item before them
};

SubmitResult SubmitDraws(DrawList& list, const SubmitTarget& target);

}  // namespace engine
