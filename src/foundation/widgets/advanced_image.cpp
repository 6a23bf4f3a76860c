#include "src/foundation/widgets/advanced_image.h"

#include <algorithm>

#include "engine/ui/ui_geometry.h"

namespace mossbay {
namespace {

using engine::Vec2;
using engine::Vec4;

bool Any(Vec4 f) {
  return f.x != 0 || f.y != 0 || f.z != 0 || f.w != 0;
}

// The sprite's own mesh: this engine's sprites are their rectangle around the pivot, in units.
struct SpriteMesh {
  Vec2 vertices[4];
  Vec2 uvs[4];
  Vec2 boundsCentre{0}, boundsSize{0};
};

SpriteMesh MeshOf(const engine::Sprite& s, Vec4 uv) {
  const float ppu = s.pixelsPerUnit > 0 ? s.pixelsPerUnit : 100;
  const Vec2 size(s.rect.width / ppu, s.rect.height / ppu);
  const Vec2 lo = -s.pivot * size;
  SpriteMesh m;
  m.vertices[0] = lo;
  m.vertices[1] = {lo.x, lo.y + size.y};
  m.vertices[2] = lo + size;
  m.vertices[3] = {lo.x + size.x, lo.y};
  m.uvs[0] = {uv.x, uv.y};
  m.uvs[1] = {uv.x, uv.w};
  m.uvs[2] = {uv.z, uv.w};
  m.uvs[3] = {uv.z, uv.y};
  m.boundsCentre = lo + size * 0.5f;
  m.boundsSize = size;
  return m;
}

constexpr std::uint32_t kSpriteTriangles[6] = {0, 1, 2, 2, 3, 0};

bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  auto cross = [](Vec2 o, Vec2 u, Vec2 v) {
    return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x);
  };
  const float d1 = cross(p, a, b), d2 = cross(p, b, c), d3 = cross(p, c, a);
  const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
  return !(neg && pos);  // edges included
}

}  // namespace

void AdvancedImage::SetVisible(bool v) {
  if (v == m_Visible) return;
  m_Visible = v;
  SetCulled(!v);
  if (v) SetVerticesDirty();
}
void AdvancedImage::SetEnabledPopulateMesh(bool v) {
  if (v != m_EnabledPopulateMesh) SetVerticesDirty();
  m_EnabledPopulateMesh = v;
}
void AdvancedImage::SetUseSpriteMesh(bool v) {
  if (v != m_UseSpriteMesh) SetVerticesDirty();
  m_UseSpriteMesh = v;
}
void AdvancedImage::SetHorizontalMirror(bool v) {
  if (v != m_HorizontalMirror) SetVerticesDirty();
  m_HorizontalMirror = v;
}
void AdvancedImage::SetVerticalMirror(bool v) {
  if (v != m_VerticalMirror) SetVerticesDirty();
  m_VerticalMirror = v;
}
void AdvancedImage::SetFillBorders(Vec4 v) {
  if (v != m_FillBorders) SetVerticesDirty();
  m_FillBorders = v;
}

void AdvancedImage::OnEnable() {
  Image::OnEnable();
  SetCulled(!m_Visible);
}

void AdvancedImage::MirrorRoutine(engine::UiMesh& mesh, Vec4 r, Vec4 uv, bool h, bool v,
                                  engine::Color color) {
  if (r.z <= r.x || r.w <= r.y) return;
  const float mx = (r.x + r.z) / 2, my = (r.y + r.w) / 2;
  std::vector<float> xs{r.x, r.z}, us{uv.x, uv.z}, ys{r.y, r.w}, vs{uv.y, uv.w};
  if (h) {
    // Left half as it is, right half back from tx1 to tx0.
    xs = {r.x, mx, r.z};
    us = {uv.x, uv.z, uv.x};
  }
  if (v) {
    // Top half as it is, bottom half back from ty1 to ty0.
    ys = {r.y, my, r.w};
    vs = {uv.w, uv.y, uv.w};
  }
  const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
  const auto cols = static_cast<std::uint32_t>(xs.size());
  for (std::size_t j = 0; j < ys.size(); ++j)
    for (std::size_t i = 0; i < xs.size(); ++i)
      mesh.AddVertex({xs[i], ys[j]}, color, {us[i], vs[j]});
  for (std::uint32_t j = 0; j + 1 < ys.size(); ++j) {
    for (std::uint32_t i = 0; i + 1 < cols; ++i) {
      const std::uint32_t a = first + j * cols + i, b = a + cols, c = b + 1, d = a + 1;
      mesh.AddTriangle(a, b, c);
      mesh.AddTriangle(c, d, a);
    }
  }
}

void AdvancedImage::BorderBands(engine::UiMesh& mesh, Vec4 r, Vec4 uv, Vec4 f,
                                engine::Color color) {
  const float w = r.z - r.x, h = r.w - r.y, tw = uv.z - uv.x, th = uv.w - uv.y;
  const Vec4 in{r.x + w * f.x, r.y + h * f.y, r.z - w * f.z, r.w - h * f.w};
  const Vec4 tin{uv.x + tw * f.x, uv.y + th * f.y, uv.z - tw * f.z, uv.w - th * f.w};
  if (f.y > 0) mesh.AddQuad({r.x, r.y}, {r.z, in.y}, {uv.x, uv.y}, {uv.z, tin.y}, color);
  if (f.w > 0) mesh.AddQuad({r.x, in.w}, {r.z, r.w}, {uv.x, tin.w}, {uv.z, uv.w}, color);
  if (f.x > 0) mesh.AddQuad({r.x, in.y}, {in.x, in.w}, {uv.x, tin.y}, {tin.x, tin.w}, color);
  if (f.z > 0) mesh.AddQuad({in.z, in.y}, {r.z, in.w}, {tin.z, tin.y}, {uv.z, tin.w}, color);
}

void AdvancedImage::PopulateMesh(engine::UiMesh& mesh) {
  if (!m_EnabledPopulateMesh) return;
  if (!sprite()) {
    Image::PopulateMesh(mesh);
    return;
  }
  switch (type()) {
    case engine::ImageType::Sliced:
      BuildSlicedMirrored(mesh);
      break;
    case engine::ImageType::Simple:
      if (m_UseSpriteMesh) {
        BuildSpriteMesh(mesh);
      } else {
        BuildSimpleMirrored(mesh, preserveAspect());
      }
      break;
    default:
      Image::PopulateMesh(mesh);
      break;
  }
}

void AdvancedImage::BuildSimpleMirrored(engine::UiMesh& mesh, bool fitAspect) const {
  const engine::Rect d = fitAspect ? drawingRect() : rect();
  const Vec4 r{d.x, d.y, d.x + d.width, d.y + d.height};
  const Vec4 uv = outerUv();
  if (!fillCenter()) {
    if (Any(m_FillBorders)) BorderBands(mesh, r, uv, m_FillBorders, color_);
    return;
  }
  MirrorRoutine(mesh, r, uv, m_HorizontalMirror, m_VerticalMirror, color_);
}

void AdvancedImage::BuildSpriteMesh(engine::UiMesh& mesh) const {
  const engine::Rect d = drawingRect();
  const SpriteMesh sm = MeshOf(*sprite(), outerUv());
  if (!(sm.boundsSize.x > 0) || !(sm.boundsSize.y > 0)) return;
  const Vec2 s(d.width / sm.boundsSize.x, d.height / sm.boundsSize.y);
  const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
  for (int i = 0; i < 4; ++i)
    mesh.AddVertex((sm.vertices[i] - sm.boundsCentre) * s, color_, sm.uvs[i]);
  for (int i = 0; i < 6; i += 3)
    mesh.AddTriangle(first + kSpriteTriangles[i], first + kSpriteTriangles[i + 1],
                     first + kSpriteTriangles[i + 2]);
}

void AdvancedImage::BuildSlicedMirrored(engine::UiMesh& mesh) const {
  const engine::Sprite& sp = *sprite();
  if (sp.border == Vec4(0)) {
    BuildSimpleMirrored(mesh, false);
    return;
  }
  const engine::Rect d = rect();
  const float ppu = pixelsPerUnit();
  Vec4 b = glm::max(sp.border / ppu, Vec4(0));  // left, bottom, right, top
  if (b.x + b.z > d.width && b.x + b.z > 0) {
    const float k = d.width / (b.x + b.z);
    b.x *= k;
    b.z *= k;
  }
  if (b.y + b.w > d.height && b.y + b.w > 0) {
    const float k = d.height / (b.y + b.w);
    b.y *= k;
    b.w *= k;
  }
  if (m_HorizontalMirror) b.z = b.x;
  if (m_VerticalMirror) b.y = b.w;
  const Vec4 o = outerUv(), in = innerUv();
  const float xs[4] = {d.x, d.x + b.x, d.x + d.width - b.z, d.x + d.width};
  const float ys[4] = {d.y, d.y + b.y, d.y + d.height - b.w, d.y + d.height};
  const float us[4] = {o.x, in.x, in.z, o.z};
  const float vs[4] = {o.y, in.y, in.w, o.w};
  for (int col = 0; col < 3; ++col) {
    for (int row = 0; row < 3; ++row) {
      const Vec4 cell{xs[col], ys[row], xs[col + 1], ys[row + 1]};
      if (col == 1 && row == 1 && !fillCenter()) {
        if (Any(m_FillBorders))
          BorderBands(mesh, cell, {us[1], vs[1], us[2], vs[2]}, m_FillBorders, color_);
        continue;
      }
      Vec4 uv{us[col], vs[row], us[col + 1], vs[row + 1]};
      if (m_HorizontalMirror && col == 2) {
        uv.x = us[1];
        uv.z = us[0];
      }
      if (m_VerticalMirror && row == 0) {
        uv.y = vs[3];
        uv.w = vs[2];
      }
      MirrorRoutine(mesh, cell, uv, m_HorizontalMirror && col == 1, m_VerticalMirror && row == 1,
                    color_);
    }
  }
}

void AdvancedImage::SetNativeSize() {
  engine::UiTransform* t = uiTransform();
  const bool mirrored = m_HorizontalMirror || m_VerticalMirror;
  if (!t || !sprite() || !mirrored ||
      (type() != engine::ImageType::Simple && type() != engine::ImageType::Sliced)) {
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

bool AdvancedImage::IsRaycastLocationValid(Vec2 screen, const engine::Camera* camera) const {
  if (!useSpriteHitArea && hitScale == Vec2(1, 1))
    return Image::IsRaycastLocationValid(screen, camera);
  const engine::Transform* t = transform();
  Vec2 local;
  if (!engine::ScreenPointToLocal(*t, screen, camera, &local)) return false;
  engine::Vec3 point = t->TransformPoint(engine::Vec3(local, 0));
  if (hitScale != Vec2(1, 1)) {
    const engine::Vec3 at = t->position();
    const engine::Vec3 scale(hitScale.x != 0 ? hitScale.x : 1, hitScale.y != 0 ? hitScale.y : 1, 1);
    point = at + (point - at) / scale;
  }
  local = Vec2(t->InverseTransformPoint(point));
  if (useSpriteHitArea) {
    if (!sprite()) return false;
    const SpriteMesh sm = MeshOf(*sprite(), outerUv());
    const engine::Rect d = drawingRect();
    if (!(sm.boundsSize.x > 0) || !(sm.boundsSize.y > 0) || !(d.width > 0) || !(d.height > 0))
      return false;
    const Vec2 s(d.width / sm.boundsSize.x, d.height / sm.boundsSize.y);
    const Vec2 p = local / s + sm.boundsCentre;
    for (int i = 0; i < 6; i += 3)
      if (InTriangle(p, sm.vertices[kSpriteTriangles[i]], sm.vertices[kSpriteTriangles[i + 1]],
                     sm.vertices[kSpriteTriangles[i + 2]]))
        return true;
    return false;
  }
  const engine::Rect r = rect();
  return local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y && local.y <= r.y + r.height;
}

}  // namespace mossbay
