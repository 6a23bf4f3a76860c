/*
 * Appends textured quads and small grids to a mesh owned by the caller, for mirrored pictures and
 * for pictures with a hollow centre. Neither function keeps state or alters existing vertices, so
 * several calls can build up one mesh.
 */
#include "src/foundation/widgets/image_mesh_builders.h"

namespace mossbay {

using engine::Vec2;

void AddMirrored(engine::UiMesh& mesh, Corners pos, Corners uv, bool horizontal, bool vertical,
                 engine::Color color) {
  if (pos.x1 <= pos.x0 || pos.y1 <= pos.y0) return;
  // A grid of 2 or 3 columns and rows; a mirrored axis gets a middle line where the texture turns.
  float xs[3], us[3], ys[3], vs[3];
  int nx = 0, ny = 0;
  // Position and texture arrays share one index, which advances in the second half of the comma
  // expression. For x from 0 to 100 and u from 0 to 1, mirroring gives x 0, 50, 100 with u 0, 1,
  // 0.
  xs[nx] = pos.x0, us[nx++] = uv.x0;
  if (horizontal) xs[nx] = (pos.x0 + pos.x1) * 0.5f, us[nx++] = uv.x1;
  xs[nx] = pos.x1, us[nx++] = horizontal ? uv.x0 : uv.x1;
  // Mirrored vertically the top half shows the texture upright, the bottom half reversed.
  if (vertical) {
    // The texture's y1 edge lies on both outer rows and its y0 edge on the centre line, the
    // reverse of the horizontal case, where x1 is in the middle.
    ys[ny] = pos.y0, vs[ny++] = uv.y1;
    ys[ny] = (pos.y0 + pos.y1) * 0.5f, vs[ny++] = uv.y0;
    ys[ny] = pos.y1, vs[ny++] = uv.y1;
  } else {
    ys[ny] = pos.y0, vs[ny++] = uv.y0;
    ys[ny] = pos.y1, vs[ny++] = uv.y1;
  }
  if (!horizontal && !vertical) {
    mesh.AddQuad({pos.x0, pos.y0}, {pos.x1, pos.y1}, {uv.x0, uv.y0}, {uv.x1, uv.y1}, color);
    return;
  }
  // The grid is added whole or not at all, so no triangle refers to a vertex that was left out.
  if (mesh.vertices.size() + nx * ny > engine::UiMesh::kMaxVertices) return;
  const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
  // Column-major: vertex (i, j) is first + i * ny + j.
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < ny; ++j) mesh.AddVertex({xs[i], ys[j]}, color, {us[i], vs[j]});
  for (int i = 0; i + 1 < nx; ++i)
    for (int j = 0; j + 1 < ny; ++j) {
      // From a the corners go up, across and down again. Stepping one column right adds ny, so
      // with three rows the second column starts at first + 3.
      const std::uint32_t a = first + i * ny + j, b = a + 1, c = a + ny + 1, d = a + ny;
      mesh.AddTriangle(a, b, c);
      mesh.AddTriangle(c, d, a);
    }
}

void AddBorderBands(engine::UiMesh& mesh, Corners pos, Corners uv, engine::Vec4 f,
                    engine::Color color) {
  const float w = pos.x1 - pos.x0, h = pos.y1 - pos.y0;
  const float tw = uv.x1 - uv.x0, th = uv.y1 - uv.y0;
  // Inner corners of the frame. The bottom and top bands take the full width and the side bands
  // fit between them, so the corners are not drawn twice, which would show with a translucent
  // colour. On a 100 by 100 rectangle, fractions 0.1 left and 0.2 bottom and top give a left band
  // 10 wide from y 20 to 80. A zero fraction drops its band.
  const Corners in{pos.x0 + w * f.x, pos.y0 + h * f.y, pos.x1 - w * f.z, pos.y1 - h * f.w};
  const Corners tin{uv.x0 + tw * f.x, uv.y0 + th * f.y, uv.x1 - tw * f.z, uv.y1 - th * f.w};
  if (f.y > 0)
    mesh.AddQuad({pos.x0, pos.y0}, {pos.x1, in.y0}, {uv.x0, uv.y0}, {uv.x1, tin.y0}, color);
  if (f.w > 0)
    mesh.AddQuad({pos.x0, in.y1}, {pos.x1, pos.y1}, {uv.x0, tin.y1}, {uv.x1, uv.y1}, color);
  if (f.x > 0)
    mesh.AddQuad({pos.x0, in.y0}, {in.x0, in.y1}, {uv.x0, tin.y0}, {tin.x0, tin.y1}, color);
  if (f.z > 0)
    mesh.AddQuad({in.x1, in.y0}, {pos.x1, in.y1}, {tin.x1, tin.y0}, {uv.x1, tin.y1}, color);
}

}  // namespace mossbay
