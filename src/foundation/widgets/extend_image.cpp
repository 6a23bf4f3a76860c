/*
 * Builds UI meshes whose picture is smaller than its rectangle or has rounded corners, and
 * describes the picture widgets to the type registry. The two extend widgets let their base class
 * fill the mesh and then scale the vertices in place. Their setters just store the value and mark
 * the vertices dirty, so a change shows when the mesh is next populated. The rounded widget does
 * not call its base class and lays out its own vertices and triangles.
 */
#include "src/foundation/widgets/extend_image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/type_registry.h"
#include "src/foundation/widgets/advanced_image.h"

namespace mossbay {

using engine::Rect;
using engine::UiMesh;
using engine::Vec2;

void ShrinkByExtend(UiMesh& mesh, const Rect& r, Vec2 extend) {
  if (r.width <= 0 || r.height <= 0 || extend.x > r.width || extend.y > r.height) return;
  const float kx = (r.width - extend.x) / r.width, ky = (r.height - extend.y) / r.height;
  for (auto& v : mesh.vertices) {
    v.position.x *= kx;
    v.position.y *= ky;
  }
}

void ExtendImage::SetExtend(Vec2 e) {
  if (e == m_Extend) return;
  m_Extend = e;
  SetVerticesDirty();
}

void ExtendImage::SetNativeSize() {
  engine::UiTransform* t = uiTransform();
  if (!t || !sprite()) return;
  t->SetAnchorMax(t->anchorMin());
  // Extend is added after the division, so it is in rectangle units, not sprite pixels. A sprite
  // 200 wide at 2 pixels per unit with extend 20 gives a width of 120, which ShrinkByExtend later
  // draws as 100.
  t->SetSizeDelta(Vec2(sprite()->rect.width, sprite()->rect.height) / pixelsPerUnit() + m_Extend);
  SetVerticesDirty();
}

void ExtendImage::PopulateMesh(UiMesh& mesh) {
  Image::PopulateMesh(mesh);
  ShrinkByExtend(mesh, rect(), m_Extend);
}

void ExtendRawImage::SetExtend(Vec2 e) {
  if (e == m_Extend) return;
  m_Extend = e;
  SetVerticesDirty();
}

void ExtendRawImage::SetNativeSize() {
  engine::UiTransform* t = uiTransform();
  if (!t || !texture()) return;
  t->SetAnchorMax(t->anchorMin());
  // Unlike the sprite version, the pixel size is used directly, with no pixels-per-unit division.
  t->SetSizeDelta(Vec2(texture()->width(), texture()->height()) + m_Extend);
  SetVerticesDirty();
}

void ExtendRawImage::PopulateMesh(UiMesh& mesh) {
  RawImage::PopulateMesh(mesh);
  ShrinkByExtend(mesh, rect(), m_Extend);
}

void RoundCornerRawImage::PopulateMesh(UiMesh& mesh) {
  const Rect rc = rect();
  const float left = rc.x, bottom = rc.y, right = rc.x + rc.width, top = rc.y + rc.height;
  // The texture rectangle's width and height stand for its far edges, as the art expects.
  const Rect uv = uvRect();
  const float tx0 = uv.x, ty0 = uv.y, tx1 = uv.width, ty1 = uv.height;
  // Half of each side is the upper limit, so neighbouring corners cannot overlap: a 100 by 40
  // rectangle with Radius 30 gets r 20.
  float r = std::min({Radius, rc.width * 0.5f, rc.height * 0.5f});
  // Written as a negation so that a NaN radius becomes 0 along with negative ones.
  if (!(r > 0)) r = 0;
  // The radius as a share of the rectangle, for use as a texture inset: r 10 on a width of 100
  // gives fu 0.1.
  const float fu = rc.width > 0 ? r / rc.width : 0, fv = rc.height > 0 ? r / rc.height : 0;
  // Points run column by column from the left, top to bottom within a column. Entries 3, 4, 7 and
  // 8 are the arc centres. The table below must keep the same order, since both are read with one
  // index.
  const Vec2 pos[12] = {{left, top - r},     {left, bottom + r},     {left + r, top},
                        {left + r, top - r}, {left + r, bottom + r}, {left + r, bottom},
                        {right - r, top},    {right - r, top - r},   {right - r, bottom + r},
                        {right - r, bottom}, {right, top - r},       {right, bottom + r}};
  const Vec2 tex[12] = {{tx0, ty1 - fv},      {tx0, ty0 + fv},      {tx0 + fu, ty1},
                        {tx0 + fu, ty1 - fv}, {tx0 + fu, ty0 + fv}, {tx0 + fu, ty0},
                        {tx1 - fu, ty1},      {tx1 - fu, ty1 - fv}, {tx1 - fu, ty0 + fv},
                        {tx1 - fu, ty0},      {tx1, ty1 - fv},      {tx1, ty0 + fv}};
  const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
  for (int i = 0; i < 12; ++i) mesh.AddVertex(pos[i], color_, tex[i]);
  // Three pairs of triangles: the left strip between its corners, the full-height middle, and the
  // right strip. They leave four r by r corner squares open for the fans.
  const std::uint32_t strips[18] = {1, 0, 3, 1, 3, 4, 5, 2, 6, 5, 6, 9, 8, 7, 10, 8, 10, 11};
  for (int i = 0; i < 18; i += 3)
    mesh.AddTriangle(base + strips[i], base + strips[i + 1], base + strips[i + 2]);
  if (TriangleNum <= 0) return;
  const int centres[4] = {7, 3, 4, 8};  // top right, top left, bottom left, bottom right
  // The angle of one fan triangle: 10 triangles per corner make steps of 9 degrees.
  const float step = static_cast<float>(M_PI / 2) / static_cast<float>(TriangleNum);
  for (int c = 0; c < 4; ++c) {
    const Vec2 centre = pos[centres[c]], tcentre = tex[centres[c]];
    // Corner c covers the quarter turn from c times 90 degrees, counterclockwise from the right,
    // so the order of centres must follow that turn.
    const float start = static_cast<float>(M_PI / 2) * static_cast<float>(c);
    // A fan too large for the mesh is not started (TriangleNum comes from documents).
    if (mesh.vertices.size() + static_cast<std::size_t>(TriangleNum) + 1 > UiMesh::kMaxVertices)
      return;
    const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
    // One more arc point than triangles, because both ends of the arc are needed. The centre is
    // reused from the twelve grid points.
    for (int k = 0; k <= TriangleNum; ++k) {
      const float a = start + step * static_cast<float>(k);
      mesh.AddVertex(centre + r * Vec2(std::cos(a), std::sin(a)), color_,
                     tcentre + Vec2(fu * std::cos(a), fv * std::sin(a)));
    }
    // The later arc point comes before the earlier one, which gives the fans the same clockwise
    // winding as the strips.
    for (int k = 0; k < TriangleNum; ++k)
      mesh.AddTriangle(base + centres[c], first + k + 1, first + k);
  }
}

// Being a friend of the classes with private fields lets this function take pointers to members
// such as m_Extend.
void RegisterWidgetTypes() {
  using engine::Types;
  Types::Register<AdvancedImage>("AdvancedImage")
      .Base<engine::Image>()
      .Field("m_Visible", &AdvancedImage::m_Visible)
      .Field("m_EnabledPopulateMesh", &AdvancedImage::m_EnabledPopulateMesh)
      .Field("m_UseSpriteMesh", &AdvancedImage::m_UseSpriteMesh)
      .Field("m_HorizontalMirror", &AdvancedImage::m_HorizontalMirror)
      .Field("m_VerticalMirror", &AdvancedImage::m_VerticalMirror)
      .Field("m_FillBorders", &AdvancedImage::m_FillBorders)
      .Field("useSpriteHitArea", &AdvancedImage::useSpriteHitArea)
      .Field("hitScale", &AdvancedImage::hitScale);
  Types::Register<ExtendImage>("ExtendImage")
      .Base<engine::Image>()
      .Field("m_Extend", &ExtendImage::m_Extend);
  Types::Register<ExtendRawImage>("ExtendRawImage")
      .Base<engine::RawImage>()
      .Field("m_Extend", &ExtendRawImage::m_Extend);
  Types::Register<RoundCornerRawImage>("RoundCornerRawImage")
      .Base<engine::RawImage>()
      .Field("Radius", &RoundCornerRawImage::Radius)
      .Field("TriangleNum", &RoundCornerRawImage::TriangleNum);
}

}  // namespace mossbay
