/*
 * Draws a UI image with optional mirroring, border-only filling or a mesh in the sprite's shape,
 * and tests pointer hits against a shape of choice. Setters store a value and mark the vertices
 * dirty; PopulateMesh later builds the geometry, picking a builder by image type and leaving other
 * types to engine::Image. BuildSpriteMesh and the hit test share ShapeOf and SpriteMeshScale, so
 * both map the sprite to the rectangle by the same scale.
 */
#include "src/foundation/widgets/advanced_image.h"

#include <algorithm>
#include <array>

#include "engine/ui/ui_geometry.h"
#include "src/foundation/widgets/image_mesh_builders.h"

namespace mossbay {

using engine::ImageType;
using engine::Rect;
using engine::UiMesh;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

// The sprite's own mesh: the engine's sprites are rectangles, two triangles over their bounds,
// in sprite units around the pivot.
struct SpriteShape {
  std::array<Vec2, 4> points;
  std::array<Vec2, 4> uvs;
  std::array<std::uint32_t, 6> triangles{0, 1, 2, 2, 3, 0};
  Vec2 boundsCentre{0};
  Vec2 boundsSize{0};
};

// The pivot is a fraction of the size: a 100 by 50 sprite at 100 pixels per unit with pivot (0.5,
// 0.5) spans (-0.5, -0.25) to (0.5, 0.25). The corners go round from the lower left by way of the
// upper left, the order that the triangle indices and the uvs rely on.
SpriteShape ShapeOf(const engine::Sprite& s, float ppu, Vec4 uv) {
  SpriteShape shape;
  const Vec2 size = Vec2(s.rect.width, s.rect.height) / ppu;
  const Vec2 min = -s.pivot * size, max = min + size;
  shape.points = {Vec2(min.x, min.y), Vec2(min.x, max.y), Vec2(max.x, max.y), Vec2(max.x, min.y)};
  shape.uvs = {Vec2(uv.x, uv.y), Vec2(uv.x, uv.w), Vec2(uv.z, uv.w), Vec2(uv.z, uv.y)};
  shape.boundsCentre = (min + max) * 0.5f;
  shape.boundsSize = size;
  return shape;
}

// Each cross product tells on which side of an edge p lies. Mixed signs mean outside, so the test
// works for either winding.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  auto cross = [](Vec2 o, Vec2 u, Vec2 v) {
    return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x);
  };
  const float d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
  const bool negative = d1 < 0 || d2 < 0 || d3<0, positive = d1> 0 || d2 > 0 || d3 > 0;
  return !(negative && positive);  // edges count as inside
}

Corners Of(const Rect& r) {
  return {r.x, r.y, r.x + r.width, r.y + r.height};
}
Corners Of(Vec4 uv) {
  return {uv.x, uv.y, uv.z, uv.w};
}

}  // namespace

void AdvancedImage::SetVisible(bool on) {
  if (on == m_Visible) return;
  m_Visible = on;
  // Hidden, it still takes part in hit tests; it only stops being drawn.
  SetVerticesDirty();
}

// Setting the value a field already has returns early and causes no mesh rebuild.
#define MOSSBAY_DIRTY_SETTER(Name, field) \
  void AdvancedImage::Name(bool on) {     \
    if (field == on) return;              \
    field = on;                           \
    SetVerticesDirty();                   \
  }
MOSSBAY_DIRTY_SETTER(SetEnabledPopulateMesh, m_EnabledPopulateMesh)
MOSSBAY_DIRTY_SETTER(SetUseSpriteMesh, m_UseSpriteMesh)
MOSSBAY_DIRTY_SETTER(SetHorizontalMirror, m_HorizontalMirror)
MOSSBAY_DIRTY_SETTER(SetVerticalMirror, m_VerticalMirror)
#undef MOSSBAY_DIRTY_SETTER

void AdvancedImage::SetFillBorders(Vec4 f) {
  if (f == m_FillBorders) return;
  m_FillBorders = f;
  SetVerticesDirty();
}

// A mirrored image shows the sprite twice along that axis, so its native size doubles there: 100
// by 60 units with the horizontal mirror becomes 200 by 60.
void AdvancedImage::SetNativeSize() {
  engine::UiTransform* t = uiTransform();
  const bool mirrored = m_HorizontalMirror || m_VerticalMirror;
  if (!t || !sprite() || !mirrored ||
      (type() != ImageType::Simple && type() != ImageType::Sliced)) {
    Image::SetNativeSize();
    return;
  }
  Vec2 size = Vec2(sprite()->rect.width, sprite()->rect.height) / pixelsPerUnit();
  if (m_HorizontalMirror) size.x *= 2;
  if (m_VerticalMirror) size.y *= 2;
  t->SetAnchorMax(t->anchorMin());
  t->SetSizeDelta(size);
  SetVerticesDirty();
}

void AdvancedImage::PopulateMesh(UiMesh& mesh) {
  if (!m_EnabledPopulateMesh || !m_Visible) return;
  // The builders below dereference sprite() without a test, so this case must be settled before
  // the switch.
  if (!sprite()) {
    Image::PopulateMesh(mesh);
    return;
  }
  switch (type()) {
    case ImageType::Sliced:
      BuildSlicedAdvanced(mesh);
      break;
    case ImageType::Simple:
      if (m_UseSpriteMesh)
        BuildSpriteMesh(mesh);
      else
        BuildSimpleAdvanced(mesh);
      break;
    default:
      Image::PopulateMesh(mesh);
      break;
  }
}

void AdvancedImage::BuildSimpleAdvanced(UiMesh& mesh) const {
  const Corners pos = Of(drawingRect()), uv = Of(outerUv());
  // Without the centre only the border bands are drawn, and with zero bands nothing is; the mirror
  // flags play no part here.
  if (!fillCenter()) {
    if (m_FillBorders != Vec4(0)) AddBorderBands(mesh, pos, uv, m_FillBorders, color_);
    return;
  }
  AddMirrored(mesh, pos, uv, m_HorizontalMirror, m_VerticalMirror, color_);
}

Vec2 AdvancedImage::SpriteMeshScale(Rect* r) const {
  *r = drawingRect();
  const SpriteShape shape = ShapeOf(*sprite(), pixelsPerUnit(), outerUv());
  // An empty sprite answers zero instead of dividing by zero. Otherwise a 200 by 100 rectangle
  // over bounds of 1 by 0.5 gives (200, 200).
  if (shape.boundsSize.x <= 0 || shape.boundsSize.y <= 0) return Vec2(0);
  return Vec2(r->width, r->height) / shape.boundsSize;
}

void AdvancedImage::BuildSpriteMesh(UiMesh& mesh) const {
  Rect r;
  const Vec2 s = SpriteMeshScale(&r);
  const SpriteShape shape = ShapeOf(*sprite(), pixelsPerUnit(), outerUv());
  // The mesh may already hold vertices, so the sprite's indices are offset by their count.
  const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
  for (std::size_t i = 0; i < shape.points.size(); ++i)
    mesh.AddVertex((shape.points[i] - shape.boundsCentre) * s, color_, shape.uvs[i]);
  for (std::size_t i = 0; i + 2 < shape.triangles.size(); i += 3)
    mesh.AddTriangle(first + shape.triangles[i], first + shape.triangles[i + 1],
                     first + shape.triangles[i + 2]);
}

void AdvancedImage::BuildSlicedAdvanced(UiMesh& mesh) const {
  const engine::Sprite& sp = *sprite();
  // A sprite without borders has nothing to slice and is built like a simple image, though over
  // rect() rather than drawingRect().
  if (sp.border == Vec4(0)) {
    const Corners pos = Of(rect()), uv = Of(outerUv());
    if (!fillCenter()) {
      if (m_FillBorders != Vec4(0)) AddBorderBands(mesh, pos, uv, m_FillBorders, color_);
      return;
    }
    AddMirrored(mesh, pos, uv, m_HorizontalMirror, m_VerticalMirror, color_);
    return;
  }
  const Rect r = rect();
  const Vec4 outer = outerUv(), inner = innerUv();
  // The order is left, bottom, right, top, as the cuts below use it.
  Vec4 border = glm::max(sp.border / pixelsPerUnit(), Vec4(0));
  // Borders wider than the rectangle shrink in proportion.
  if (border.x + border.z > r.width && border.x + border.z > 0) {
    const float k = std::max(r.width, 0.f) / (border.x + border.z);
    border.x *= k, border.z *= k;
  }
  if (border.y + border.w > r.height && border.y + border.w > 0) {
    const float k = std::max(r.height, 0.f) / (border.y + border.w);
    border.y *= k, border.w *= k;
  }
  // Left and top are the sides kept: the right border copies the left, and the bottom one copies
  // the top.
  if (m_HorizontalMirror) border.z = border.x;
  if (m_VerticalMirror) border.y = border.w;
  // The engine's sprites carry no padding.
  const float xs[4] = {r.x, r.x + border.x, r.x + r.width - border.z, r.x + r.width};
  // Four cuts on each axis make nine cells, and the uv cuts pair with them index by index. Row 0
  // is the bottom.
  const float ys[4] = {r.y, r.y + border.y, r.y + r.height - border.w, r.y + r.height};
  const float us[4] = {outer.x, inner.x, inner.z, outer.z};
  const float vs[4] = {outer.y, inner.y, inner.w, outer.w};
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 3; ++y) {
      const Corners pos{xs[x], ys[y], xs[x + 1], ys[y + 1]};
      if (x == 1 && y == 1 && !fillCenter()) {
        if (m_FillBorders != Vec4(0))
          AddBorderBands(mesh, pos, {us[1], vs[1], us[2], vs[2]}, m_FillBorders, color_);
        continue;
      }
      Corners uv{us[x], vs[y], us[x + 1], vs[y + 1]};
      // The mirrored far column and row show the near ones reversed.
      if (m_HorizontalMirror && x == 2) uv.x0 = us[1], uv.x1 = us[0];
      // The bottom row takes the top border's coordinates, with the sprite's outer edge at the
      // bottom.
      if (m_VerticalMirror && y == 0) uv.y0 = vs[3], uv.y1 = vs[2];
      // Only the middle column and row are mirrored within a cell; the outer ones got their
      // reversal from the swaps above.
      AddMirrored(mesh, pos, uv, m_HorizontalMirror && x == 1, m_VerticalMirror && y == 1, color_);
    }
}

bool AdvancedImage::IsRaycastLocationValid(Vec2 screen, const engine::Camera* camera) const {
  const bool scaled = hitScale != Vec2(1, 1);
  // With none of the three hit options set, the engine's own test decides.
  if (!useSpriteHitArea && !hitArea && !scaled)
    return Image::IsRaycastLocationValid(screen, camera);
  const engine::Transform* t = transform();
  if (!t) return false;
  Vec2 local;
  if (!engine::ScreenPointToLocal(*t, screen, camera, &local)) return false;
  Vec3 world = t->TransformPoint(Vec3(local, 0));
  if (scaled) {
    // A zero scale leaves no area to hit, and it would divide by zero below.
    if (hitScale.x == 0 || hitScale.y == 0) return false;
    const Vec3 at = t->position();
    // Shrinking the pointer's offset from the position is the same as enlarging the area: at scale
    // 2, a point 80 units away is tested as if it were 40 away. The local point is then recomputed
    // so that all later tests see the same place.
    world = Vec3(Vec2(at) + (Vec2(world) - Vec2(at)) / hitScale, world.z);
    local = Vec2(t->InverseTransformPoint(world));
  }
  if (useSpriteHitArea && sprite()) {
    Rect r;
    const Vec2 s = SpriteMeshScale(&r);
    if (s.x != 0 && s.y != 0) {
      const SpriteShape shape = ShapeOf(*sprite(), pixelsPerUnit(), outerUv());
      // Undoes the mapping of BuildSpriteMesh, taking the point back into sprite units.
      const Vec2 p = local / s + shape.boundsCentre;
      for (std::size_t i = 0; i + 2 < shape.triangles.size(); i += 3)
        if (InTriangle(p, shape.points[shape.triangles[i]], shape.points[shape.triangles[i + 1]],
                       shape.points[shape.triangles[i + 2]]))
          return true;
    }
  }
  // Reached also when the sprite's shape was missed, so with both options on a hit on either one
  // counts.
  if (engine::Collider2D* area = hitArea.get()) return area->OverlapPoint(Vec2(world));
  // Here only hitScale is in use, so the plain rectangle is tested, edges included. With
  // useSpriteHitArea on, a miss never falls back to the rectangle.
  if (!useSpriteHitArea) {
    const Rect r = rect();
    return local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y &&
           local.y <= r.y + r.height;
  }
  return false;
}

}  // namespace mossbay
