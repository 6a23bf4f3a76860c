// Mesh pieces shared by the picture widgets: a rectangle drawn with its texture mirrored across
// its centre lines, and the border bands drawn instead of a rectangle's centre.
#pragma once

#include "engine/ui/ui_mesh.h"

namespace mossbay {

// Drawing rectangle (x0, y0, x1, y1) and texture rectangle (tx0, ty0, tx1, ty1) as corners.
struct Corners {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// One quad without mirroring; mirrored, the right (top) half repeats the left (bottom) half
// reversed so the texture's far edges meet at the centre. Nothing for an empty rectangle.
void AddMirrored(engine::UiMesh& mesh, Corners pos, Corners uv, bool horizontal, bool vertical,
                 engine::Color color);

// Bottom, top, left and right bands of widths `fractions` (left, bottom, right, top) of the
// rectangle, each textured with the same fraction of the texture rectangle.
void AddBorderBands(engine::UiMesh& mesh, Corners pos, Corners uv, engine::Vec4 fractions,
                    engine::Color color);

}  // namespace mossbay
