/*
 * Swaps the mesh a graphic has built for a triangle fan whose outline bends at the corners. The
 * setters store radii and mark the graphic's vertices dirty, and ModifyMesh reads those radii when
 * it is handed the mesh. It measures the bounds of positions and texture coordinates first,
 * because the old vertices are cleared before the new ones are added.
 */
#include "src/panels/promotion/rounded_corners.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/type_registry.h"

namespace mossbay {

void RoundedCorners::SetRadius(float radius) {
  radii = engine::Vec4(radius);
  Changed();
}

void RoundedCorners::SetBottomLeftOnly(float radius) {
  radii = engine::Vec4(radius, 0, 0, 0);
  Changed();
}

void RoundedCorners::Changed() {
  // With no graphic the radii are still stored. Code that writes radii directly gets no such dirty
  // mark.
  if (engine::Graphic* g = graphic()) g->SetVerticesDirty();
}

void RoundedCorners::ModifyMesh(engine::UiMesh& mesh) {
  if (mesh.vertices.empty()) return;
  engine::Vec2 lo(mesh.vertices[0].position), hi = lo;
  engine::Vec2 uvLo(mesh.vertices[0].uv), uvHi = uvLo;
  for (const engine::UiVertex& v : mesh.vertices) {
    lo = glm::min(lo, engine::Vec2(v.position));
    hi = glm::max(hi, engine::Vec2(v.position));
    uvLo = glm::min(uvLo, v.uv);
    uvHi = glm::max(uvHi, v.uv);
  }
  const engine::Vec2 size = hi - lo;
  // uvAt divides by size, so a flat mesh must leave here unchanged.
  if (size.x <= 0 || size.y <= 0) return;
  // Half the shorter side keeps neighbouring arcs from overlapping: on a 100 by 40 quad a radius
  // of 30 becomes 20.
  const float limit = std::min(size.x, size.y) / 2;
  auto clampRadius = [limit](float r) {
    return std::isfinite(r) ? std::clamp(r, 0.f, limit) : 0.f;
  };
  const float r[4] = {clampRadius(radii.x), clampRadius(radii.y), clampRadius(radii.z),
                      clampRadius(radii.w)};
  if (r[0] == 0 && r[1] == 0 && r[2] == 0 && r[3] == 0) return;
  const engine::Color colour = mesh.vertices[0].color;
  auto uvAt = [&](engine::Vec2 p) { return uvLo + (p - lo) / size * (uvHi - uvLo); };

  // A fan around the centre over the outline, clockwise like the quad, corner by corner from
  // bottom-left.
  const engine::Vec2 centres[4] = {{lo.x + r[0], lo.y + r[0]},
                                   {lo.x + r[1], hi.y - r[1]},
                                   {hi.x - r[2], hi.y - r[2]},
                                   {hi.x - r[3], lo.y + r[3]}};
  // Each arc turns a quarter circle clockwise from its start angle. The bottom-left one runs from
  // -90 to -180 degrees, from the bottom edge to the left edge, where the top-left arc takes over.
  const float starts[4] = {-std::numbers::pi_v<float> / 2, std::numbers::pi_v<float>,
                           std::numbers::pi_v<float> / 2, 0};
  mesh.Clear();
  const engine::Vec2 mid = (lo + hi) / 2.f;
  const std::uint32_t centre = mesh.AddVertex(mid, colour, uvAt(mid));
  for (int k = 0; k < 4; ++k) {
    // A square corner adds one vertex and skips the division by steps. Four rounded corners give 4
    // * 9 = 36 outline vertices.
    const int steps = r[k] > 0 ? kSegments : 0;
    for (int i = 0; i <= steps; ++i) {
      const float a = starts[k] + (steps ? -std::numbers::pi_v<float> / 2 * i / steps : 0);
      const engine::Vec2 p = centres[k] + r[k] * engine::Vec2(std::cos(a), std::sin(a));
      mesh.AddVertex(p, colour, uvAt(p));
    }
  }
  const auto count = static_cast<std::uint32_t>(mesh.vertices.size());
  // The last triangle wraps to vertex 1, because vertex 0 is the centre.
  for (std::uint32_t i = 1; i < count; ++i) mesh.AddTriangle(centre, i, i + 1 < count ? i + 1 : 1);
}

void RegisterRoundedCornersType() {
  engine::Types::Register<RoundedCorners>("RoundedCorners")
      .Base<engine::Behaviour>()
      .Field("radii", &RoundedCorners::radii);
}

}  // namespace mossbay
