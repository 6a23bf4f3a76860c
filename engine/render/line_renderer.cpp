/*
 * Builds a camera-facing ribbon from a list of points. Submit takes the world-space points,
 * measures the distance along them, and adds one quad per segment to the draw list, with width,
 * colour and the u coordinate all following that distance. The bounds come from the same points,
 * so a closed loop or a moved object is treated alike in both.
 */
#include "engine/render/line_renderer.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/transform.h"
#include "engine/render/draw_list.h"
#include "engine/render/gpu_textures.h"

namespace engine {
namespace {

Color Lerp(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

}  // namespace

LineRenderer::LineRenderer() {
  materials_.push_back(Material::DefaultLine());
  plainSubmit_ = true;
}

void LineRenderer::SetPosition(int index, Vec3 p) {
  if (index >= 0 && index < positionCount()) positions_[static_cast<std::size_t>(index)] = p;
}

// With loop set, the first point is repeated at the end so that the closing segment needs no
// special case. Two points are left open, as closing them would only retrace the same segment.
std::vector<Vec3> LineRenderer::WorldPoints() const {
  std::vector<Vec3> pts;
  pts.reserve(positions_.size() + 1);
  const Mat4 m = transform()->localToWorld();
  for (const Vec3& p : positions_) pts.push_back(useWorldSpace ? p : Vec3(m * Vec4(p, 1)));
  if (loop && pts.size() > 2) pts.push_back(pts.front());
  return pts;
}

Bounds LineRenderer::bounds() const {
  const std::vector<Vec3> pts = WorldPoints();
  if (pts.empty()) return {transform()->position(), Vec3(0)};
  Bounds b{pts[0], Vec3(0)};
  for (const Vec3& p : pts) b.Encapsulate(p);
  // The ribbon can turn any way to face the camera, so half the larger width is added on every
  // axis.
  b.extents += Vec3(std::max(std::abs(startWidth), std::abs(endWidth)) * 0.5f);
  return b;
}

void LineRenderer::Submit(DrawList& list) {
  const auto mat = material();
  const std::vector<Vec3> pts = WorldPoints();
  if (!mat || pts.size() < 2) return;
  // Length along the line decides where each point's width and colour fall.
  std::vector<float> along(pts.size(), 0.f);
  // Points (0,0,0), (3,0,0) and (3,4,0) give 0, 3 and 7, so the middle one sits at 3/7 of the
  // line, not at half.
  for (std::size_t i = 1; i < pts.size(); ++i)
    along[i] = along[i - 1] + glm::length(pts[i] - pts[i - 1]);
  // If all points coincide the length is 0; 1 stands in to avoid dividing by it.
  const float total = along.back() > 0 ? along.back() : 1.f;
  DrawItem& item = list.Add(*this, *mat, bounds().center);
  item.texture = gpu::WhiteTexture();
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
    const Vec3 a = pts[i], b = pts[i + 1];
    Vec3 side = glm::cross(b - a, list.cameraForward);
    const float len = glm::length(side);
    // A segment of no length, or one running straight along the view direction, has no sideways
    // direction and is skipped; the negated test also catches NaN.
    if (!(len > 0)) continue;
    side /= len;
    const float ta = along[i] / total, tb = along[i + 1] / total;
    const float wa = (startWidth + (endWidth - startWidth) * ta) * 0.5f;
    const float wb = (startWidth + (endWidth - startWidth) * tb) * 0.5f;
    const Vec3 corners[4] = {a - side * wa, b - side * wb, b + side * wb, a + side * wa};
    const Vec2 uvs[4] = {{ta, 0}, {tb, 0}, {tb, 1}, {ta, 1}};
    // Taken before AddQuad so that it indexes the first of the quad's new vertices.
    const auto base = static_cast<std::uint32_t>(list.vertices.size());
    list.AddQuad(item, corners, uvs, Lerp(startColor, endColor, ta));
    const Color cb = Lerp(startColor, endColor, tb);
    // AddQuad gives the whole quad the colour at a; corners 1 and 2 lie at b and are recoloured
    // here, so the colour blends along the segment.
    for (std::uint32_t k : {1u, 2u}) {
      BatchVertex& v = list.vertices[base + k];
      v.r = ColorByte(cb.r), v.g = ColorByte(cb.g), v.b = ColorByte(cb.b), v.a = ColorByte(cb.a);
    }
  }
}

}  // namespace engine
