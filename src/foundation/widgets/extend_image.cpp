#include "src/foundation/widgets/extend_image.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/type_registry.h"
#include "engine/ui/ui_types.h"
#include "src/foundation/widgets/advanced_image.h"

namespace mossbay {

void ShrinkByExtend(engine::UiMesh& mesh, engine::Rect r, engine::Vec2 extend) {
  if (!(extend.x <= r.width && extend.y <= r.height) || !(r.width > 0) || !(r.height > 0)) return;
  const float sx = (r.width - extend.x) / r.width, sy = (r.height - extend.y) / r.height;
  for (auto& v : mesh.vertices) {
    v.position.x *= sx;
    v.position.y *= sy;
  }
}

void ExtendImage::SetExtend(engine::Vec2 e) {
  if (e != m_Extend) SetVerticesDirty();
  m_Extend = e;
}

void ExtendImage::PopulateMesh(engine::UiMesh& mesh) {
  Image::PopulateMesh(mesh);
  ShrinkByExtend(mesh, rect(), m_Extend);
}

void ExtendImage::SetNativeSize() {
  engine::UiTransform* t = uiTransform();
  if (!t || !sprite()) return;
  t->SetAnchorMax(t->anchorMin());
  t->SetSizeDelta(engine::Vec2(sprite()->rect.width, sprite()->rect.height) / pixelsPerUnit() +
                  m_Extend);
  SetVerticesDirty();
}

void ExtendRawImage::SetExtend(engine::Vec2 e) {
  if (e != m_Extend) SetVerticesDirty();
  m_Extend = e;
}

void ExtendRawImage::PopulateMesh(engine::UiMesh& mesh) {
  RawImage::PopulateMesh(mesh);
  ShrinkByExtend(mesh, rect(), m_Extend);
}

void ExtendRawImage::SetNativeSize() {
  engine::UiTransform* t = uiTransform();
  if (!t || !texture()) return;
  t->SetAnchorMax(t->anchorMin());
  t->SetSizeDelta(engine::Vec2(texture()->width(), texture()->height()) + m_Extend);
  SetVerticesDirty();
}

void RoundCornerRawImage::PopulateMesh(engine::UiMesh& mesh) {
  const engine::Rect pr = rect();
  const float left = pr.x, bottom = pr.y, right = pr.x + pr.width, top = pr.y + pr.height;
  const engine::Rect u = uvRect();
  // As the widget has always read them: width and height stand for the far edges.
  const float tx0 = u.x, ty0 = u.y, tx1 = u.width, ty1 = u.height;
  const float r =
      std::max(0.f, std::min({std::isfinite(Radius) ? Radius : 0.f, pr.width / 2, pr.height / 2}));
  const float fu = r / pr.width, fv = r / pr.height;
  const engine::Color c = color_;
  const engine::Vec2 p[12] = {{left, top - r},     {left, bottom + r},     {left + r, top},
                              {left + r, top - r}, {left + r, bottom + r}, {left + r, bottom},
                              {right - r, top},    {right - r, top - r},   {right - r, bottom + r},
                              {right - r, bottom}, {right, top - r},       {right, bottom + r}};
  const engine::Vec2 t[12] = {{tx0, ty1 - fv},      {tx0, ty0 + fv},      {tx0 + fu, ty1},
                              {tx0 + fu, ty1 - fv}, {tx0 + fu, ty0 + fv}, {tx0 + fu, ty0},
                              {tx1 - fu, ty1},      {tx1 - fu, ty1 - fv}, {tx1 - fu, ty0 + fv},
                              {tx1 - fu, ty0},      {tx1, ty1 - fv},      {tx1, ty0 + fv}};
  const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
  for (int i = 0; i < 12; ++i) mesh.AddVertex(p[i], c, t[i]);
  const std::uint32_t strips[18] = {1, 0, 3, 1, 3, 4, 5, 2, 6, 5, 6, 9, 8, 7, 10, 8, 10, 11};
  for (int i = 0; i < 18; i += 3)
    mesh.AddTriangle(base + strips[i], base + strips[i + 1], base + strips[i + 2]);
  // A count of none or fewer makes no fans (a step of a quarter turn over zero is no number).
  if (TriangleNum <= 0) return;
  const int centres[4] = {7, 3, 4, 8};  // top right, top left, bottom left, bottom right
  const float step = (std::numbers::pi_v<float> / 2) / static_cast<float>(TriangleNum);
  for (int k = 0; k < 4; ++k) {
    const engine::Vec2 centre = p[centres[k]], tcentre = t[centres[k]];
    const float start = k * std::numbers::pi_v<float> / 2;
    const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
    for (int i = 0; i <= TriangleNum; ++i) {
      // A huge count from a document stops at the mesh's bound instead of running on.
      if (mesh.full()) return;
      const float a = start + step * static_cast<float>(i);
      mesh.AddVertex(centre + r * engine::Vec2(std::cos(a), std::sin(a)), c,
                     tcentre + engine::Vec2(fu * std::cos(a), fv * std::sin(a)));
    }
    for (int i = 0; i < TriangleNum; ++i)
      mesh.AddTriangle(base + static_cast<std::uint32_t>(centres[k]), first + i + 1, first + i);
  }
}

void RegisterWidgetTypes() {
  if (!engine::Types::Find<engine::Image>()) engine::RegisterUiTypes();
  engine::Types::Register<AdvancedImage>("AdvancedImage")
      .Base<engine::Image>()
      .Field("m_Visible", &AdvancedImage::m_Visible)
      .Field("m_EnabledPopulateMesh", &AdvancedImage::m_EnabledPopulateMesh)
      .Field("m_UseSpriteMesh", &AdvancedImage::m_UseSpriteMesh)
      .Field("m_HorizontalMirror", &AdvancedImage::m_HorizontalMirror)
      .Field("m_VerticalMirror", &AdvancedImage::m_VerticalMirror)
      .Field("m_FillBorders", &AdvancedImage::m_FillBorders)
      .Field("useSpriteHitArea", &AdvancedImage::useSpriteHitArea)
      .Field("hitScale", &AdvancedImage::hitScale);
  engine::Types::Register<ExtendImage>("ExtendImage")
      .Base<engine::Image>()
      .Field("m_Extend", &ExtendImage::m_Extend);
  engine::Types::Register<ExtendRawImage>("ExtendRawImage")
      .Base<engine::RawImage>()
      .Field("m_Extend", &ExtendRawImage::m_Extend);
  engine::Types::Register<RoundCornerRawImage>("RoundCornerRawImage")
      .Base<engine::RawImage>()
      .Field("Radius", &RoundCornerRawImage::Radius)
      .Field("TriangleNum", &RoundCornerRawImage::TriangleNum);
}

}  // namespace mossbay
