/*
 * Builds the quads and triangles for sprite and texture pictures. A setter marks the vertices
 * dirty, and PopulateMesh later picks a builder by image type and hands it either the full
 * rectangle or the aspect-fitted one. The builders share outerUv for texture coordinates, and
 * sliced and tiled ones share pixelsPerUnit to turn sprite pixels into canvas units. Sprites are
 * shared and can change without a setter being called, so MeshStale compares the sprite with a
 * remembered copy of the values the mesh depends on.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
bool Usable(float v) {
  return std::isfinite(v) && v > 0;
}
}  // namespace

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
  // Compares pointers, so handing in the same sprite after editing it does nothing here; MeshStale
  // notices such edits.
  if (sprite == sprite_) return;
  sprite_ = std::move(sprite);
  SetVerticesDirty();
}
void Image::SetType(ImageType type) {
  type_ = type;
  SetVerticesDirty();
}
void Image::SetPreserveAspect(bool on) {
  preserveAspect_ = on;
  SetVerticesDirty();
}
void Image::SetFillCenter(bool on) {
  fillCenter_ = on;
  SetVerticesDirty();
}
void Image::SetFillMethod(FillMethod method) {
  fillMethod_ = method;
  SetVerticesDirty();
}
void Image::SetFillAmount(float amount) {
  // NaN and infinity become 0 before the comparison. A NaN kept in the field would never equal
  // itself and would dirty the mesh on each call.
  amount = std::isfinite(amount) ? std::clamp(amount, 0.f, 1.f) : 0.f;
  if (amount == fillAmount_) return;
  fillAmount_ = amount;
  SetVerticesDirty();
}
void Image::SetFillOrigin(int origin) {
  fillOrigin_ = origin;
  SetVerticesDirty();
}
void Image::SetFillClockwise(bool on) {
  fillClockwise_ = on;
  SetVerticesDirty();
}
void Image::SetPixelsPerUnitMultiplier(float m) {
  ppuMultiplier_ = Usable(m) ? m : 1;
  SetVerticesDirty();
}

float Image::pixelsPerUnit() const {
  const float spritePpu = sprite_ && Usable(sprite_->pixelsPerUnit) ? sprite_->pixelsPerUnit : 100;
  const float m = Usable(ppuMultiplier_) ? ppuMultiplier_ : 1;
  // Relative to a base of 100: a sprite at 200 with multiplier 1 gives 2, so 64 sprite pixels
  // cover 32 canvas units.
  return spritePpu / 100 * m;
}

Vec4 Image::outerUv() const {
  if (!sprite_ || !sprite_->texture || sprite_->texture->width() <= 0) return {0, 0, 1, 1};
  const float tw = static_cast<float>(sprite_->texture->width());
  const float th = static_cast<float>(sprite_->texture->height());
  const Rect& r = sprite_->rect;
  // Lower corner in x and y, upper corner in z and w. A 32 by 32 sprite at (64, 0) in a 256 by 128
  // texture gives (0.25, 0, 0.375, 0.25).
  return {r.x / tw, r.y / th, (r.x + r.width) / tw, (r.y + r.height) / th};
}

Vec4 Image::innerUv() const {
  if (!sprite_ || !sprite_->texture || sprite_->texture->width() <= 0) return {0, 0, 1, 1};
  const float tw = static_cast<float>(sprite_->texture->width());
  const float th = static_cast<float>(sprite_->texture->height());
  const Rect& r = sprite_->rect;
  const Vec4& b = sprite_->border;
  // The border holds left, bottom, right and top in x, y, z and w, in sprite pixels, each moving
  // its own side inwards.
  return {(r.x + b.x) / tw, (r.y + b.y) / th, (r.x + r.width - b.z) / tw,
          (r.y + r.height - b.w) / th};
}

Rect Image::drawingRect() const {
  Rect r = rect();
  if (!preserveAspect_ || !sprite_ || !Usable(sprite_->rect.width) || !Usable(sprite_->rect.height))
    return r;
  const float aspect = sprite_->rect.width / sprite_->rect.height;
  const Vec2 pivot = uiTransform() ? uiTransform()->pivot() : Vec2(0.5f);
  // Too wide for the sprite, so the height is kept and the width cut. A 200 by 100 rectangle with
  // a square sprite becomes 100 wide, and a centred pivot moves it 50 to the right. The pivot
  // decides how the spare space is split.
  if (r.width / r.height > aspect) {
    const float w = r.height * aspect;
    r.x += (r.width - w) * pivot.x;
    r.width = w;
  } else {
    const float h = r.width / aspect;
    r.y += (r.height - h) * pivot.y;
    r.height = h;
  }
  return r;
}

std::shared_ptr<Texture> Image::mainTexture() const {
  return sprite_ ? sprite_->texture : nullptr;
}

// Reports a change once, because the values just compared are stored as the new reference; a
// caller that ignores a true result will not get it again. The texture size counts because the UVs
// are divided by it.
bool Image::MeshStale() const {
  if (!sprite_) return false;
  const int tw = sprite_->texture ? sprite_->texture->width() : 0;
  const int th = sprite_->texture ? sprite_->texture->height() : 0;
  const bool stale = !(builtSpriteRect_ == sprite_->rect) || builtBorder_ != sprite_->border ||
                     builtTexW_ != tw || builtTexH_ != th;
  builtSpriteRect_ = sprite_->rect;
  builtBorder_ = sprite_->border;
  builtTexW_ = tw;
  builtTexH_ = th;
  return stale;
}

void Image::SetNativeSize() {
  UiTransform* t = uiTransform();
  if (!sprite_ || !t) return;
  const float ppu = pixelsPerUnit();
  // The anchors are brought together first, so that the size delta is the whole size and not an
  // addition to a stretched span.
  t->SetAnchorMax(t->anchorMin());
  t->SetSizeDelta(Vec2(sprite_->rect.width, sprite_->rect.height) / ppu);
  SetVerticesDirty();
}

void Image::PopulateMesh(UiMesh& mesh) {
  // The sliced and tiled builders read the sprite without a null test, so this check has to come
  // before the switch.
  if (!sprite_) {
    BuildSimple(mesh, rect());
    return;
  }
  switch (type_) {
    case ImageType::Simple:
      BuildSimple(mesh, drawingRect());
      break;
    case ImageType::Sliced:
      BuildSliced(mesh, rect());
      break;
    case ImageType::Tiled:
      BuildTiled(mesh, rect());
      break;
    case ImageType::Filled:
      BuildFilled(mesh, drawingRect());
      break;
    default:
      BuildSimple(mesh, rect());
      break;
  }
}

void Image::BuildSimple(UiMesh& mesh, const Rect& r) const {
  const Vec4 uv = outerUv();
  mesh.AddQuad({r.x, r.y}, {r.x + r.width, r.y + r.height}, {uv.x, uv.y}, {uv.z, uv.w}, color_);
}

void Image::BuildSliced(UiMesh& mesh, const Rect& r) const {
  const Vec4 b = sprite_->border;
  if (b == Vec4(0)) {
    BuildSimple(mesh, r);
    return;
  }
  const float ppu = pixelsPerUnit();
  Vec4 border = glm::max(b / ppu, Vec4(0));
  // Borders wider than the rectangle shrink in proportion.
  if (border.x + border.z > r.width && border.x + border.z > 0) {
    // Opposite borders share the shortage: 30 and 30 in a width of 40 are scaled by 2/3 to 20
    // each, leaving no centre. The UVs are not scaled, so the whole border picture is squeezed,
    // not cropped.
    const float k = r.width / (border.x + border.z);
    border.x *= k;
    border.z *= k;
  }
  if (border.y + border.w > r.height && border.y + border.w > 0) {
    const float k = r.height / (border.y + border.w);
    border.y *= k;
    border.w *= k;
  }
  const Vec4 o = outerUv(), in = innerUv();
  // Positions and UVs are parallel lists of grid lines; cell (col, row) spans entries col to col +
  // 1 and row to row + 1.
  const float xs[4] = {r.x, r.x + border.x, r.x + r.width - border.z, r.x + r.width};
  const float ys[4] = {r.y, r.y + border.y, r.y + r.height - border.w, r.y + r.height};
  const float us[4] = {o.x, in.x, in.z, o.z};
  const float vs[4] = {o.y, in.y, in.w, o.w};
  for (int col = 0; col < 3; ++col) {
    for (int row = 0; row < 3; ++row) {
      if (!fillCenter_ && col == 1 && row == 1) continue;
      // Drops cells with no area, such as those of a missing border or a centre squeezed out
      // above.
      if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) continue;
      mesh.AddQuad({xs[col], ys[row]}, {xs[col + 1], ys[row + 1]}, {us[col], vs[row]},
                   {us[col + 1], vs[row + 1]}, color_);
    }
  }
}

void Image::BuildTiled(UiMesh& mesh, const Rect& r) const {
  const float ppu = pixelsPerUnit();
  const Vec4 uv = outerUv();
  Vec2 tile(sprite_->rect.width / ppu, sprite_->rect.height / ppu);
  if (!Usable(tile.x) || !Usable(tile.y)) return;
  // Bound the cell count: a tiny tile on a huge rectangle grows instead of exploding.
  auto count = [](float extent, float size) {
    // Computed in double and at least 1, so a huge ratio stays a plain number and the product
    // below is never 0.
    return std::max(1.0, std::ceil(static_cast<double>(extent) / size));
  };
  // Doubling both sides cuts the count to about a quarter: 1000 by 1000 with tiles of 10 needs
  // 10000 cells, with tiles of 20 it needs 2500. The limit of 64 steps ends the loop for an
  // infinite extent, which no doubling can help.
  for (int i = 0; i < 64 && count(r.width, tile.x) * count(r.height, tile.y) > kMaxTiles; ++i)
    tile *= 2.f;
  // The minimum is taken before the cast, since an infinite or oversized double cannot be
  // converted to int.
  const int nx = static_cast<int>(std::min<double>(count(r.width, tile.x), kMaxTiles));
  const int ny = static_cast<int>(std::min<double>(count(r.height, tile.y), kMaxTiles));
  for (int iy = 0; iy < ny; ++iy) {
    const float y = r.y + tile.y * static_cast<float>(iy);
    const float y1 = std::min(y + tile.y, r.y + r.height);
    const float fv = (y1 - y) / tile.y;
    for (int ix = 0; ix < nx; ++ix) {
      if (mesh.full()) return;
      const float x = r.x + tile.x * static_cast<float>(ix);
      const float x1 = std::min(x + tile.x, r.x + r.width);
      // The share of the tile left after cutting at the rectangle's edge, 1 for a full tile. A
      // width of 250 with tiles of 100 gives the third column 0.5.
      const float fu = (x1 - x) / tile.x;
      if (x1 <= x || y1 <= y) continue;
      // A cut cell shows the matching part of the sprite.
      mesh.AddQuad({x, y}, {x1, y1}, {uv.x, uv.y},
                   {uv.x + (uv.z - uv.x) * fu, uv.y + (uv.w - uv.y) * fv}, color_);
    }
  }
}

void Image::BuildFilled(UiMesh& mesh, const Rect& r) const {
  // Documents write the field directly: a value that is not a number fills nothing.
  const float amount = std::isfinite(fillAmount_) ? std::clamp(fillAmount_, 0.f, 1.f) : 0.f;
  if (amount <= 0) return;
  const Vec4 uv = outerUv();
  auto uvAt = [&](Vec2 p) {
    return Vec2(uv.x + (uv.z - uv.x) * (p.x - r.x) / r.width,
                uv.y + (uv.w - uv.y) * (p.y - r.y) / r.height);
  };
  if (fillMethod_ == FillMethod::Horizontal || fillMethod_ == FillMethod::Vertical) {
    Vec2 lo(r.x, r.y), hi(r.x + r.width, r.y + r.height);
    const int axis = fillMethod_ == FillMethod::Horizontal ? 0 : 1;
    const float extent = hi[axis] - lo[axis];
    // Origin 1 keeps the high edge fixed; any other value fills from the low edge. The UVs follow
    // the cut corners, so the picture is revealed, not squeezed: amount 0.25 of a width of 200
    // shows its first 50 units.
    if (fillOrigin_ == 1) {
      lo[axis] = hi[axis] - extent * amount;
    } else {
      hi[axis] = lo[axis] + extent * amount;
    }
    mesh.AddQuad(lo, hi, uvAt(lo), uvAt(hi), color_);
    return;
  }
  // Radial: a fan from the centre over the part of the rectangle's outline the sweep covers.
  const Vec2 c(r.x + r.width / 2, r.y + r.height / 2);
  const Vec2 half(r.width / 2, r.height / 2);
  const float starts[4] = {-90, 0, 90, 180};  // bottom, right, top, left; degrees
  const float start = starts[std::clamp(fillOrigin_, 0, 3)];
  const float sweep = 360 * amount * (fillClockwise_ ? -1 : 1);
  auto edgePoint = [&](float degrees) {
    const Vec2 d(std::cos(glm::radians(degrees)), std::sin(glm::radians(degrees)));
    // A direction almost parallel to a side never reaches it, so that distance is infinite and the
    // other one wins. The direction has length 1, so both cannot be infinite.
    const float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : INFINITY;
    const float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : INFINITY;
    return c + d * std::min(tx, ty);
  };
  // Holds distances along the sweep, not absolute angles, so one ascending sort serves both
  // directions.
  std::vector<float> angles{0};
  const float cornerAngles[4] = {
      glm::degrees(std::atan2(half.y, half.x)), glm::degrees(std::atan2(half.y, -half.x)),
      glm::degrees(std::atan2(-half.y, -half.x)), glm::degrees(std::atan2(-half.y, half.x))};
  for (float a : cornerAngles) {
    // How far along the sweep the corner lies, in the sweep's direction.
    float along = std::fmod((a - start) * (sweep < 0 ? -1 : 1) + 720, 360.f);
    // Corners inside the sweep need their own vertex, or a triangle would cut straight across
    // them. On a square, amount 0.25 clockwise from the top gives 0, 45 and 90: two triangles
    // meeting at the upper right corner.
    if (along > 0 && along < std::abs(sweep)) angles.push_back(along);
  }
  angles.push_back(std::abs(sweep));
  std::sort(angles.begin(), angles.end());
  const std::uint32_t centre = mesh.AddVertex(c, color_, uvAt(c));
  std::uint32_t prev = 0;
  for (std::size_t i = 0; i < angles.size(); ++i) {
    const Vec2 p = edgePoint(start + angles[i] * (sweep < 0 ? -1 : 1));
    const std::uint32_t v = mesh.AddVertex(p, color_, uvAt(p));
    // The first outline point has no predecessor, so triangles begin with the second.
    if (i > 0) mesh.AddTriangle(centre, prev, v);
    prev = v;
  }
}

void RawImage::SetTexture(std::shared_ptr<Texture> texture) {
  if (texture == texture_) return;
  texture_ = std::move(texture);
  SetVerticesDirty();
}

void RawImage::SetUvRect(Rect r) {
  if (r == uvRect_) return;
  uvRect_ = r;
  SetVerticesDirty();
}

void RawImage::SetNativeSize() {
  UiTransform* t = uiTransform();
  if (!texture_ || !t) return;
  t->SetAnchorMax(t->anchorMin());
  // One canvas unit per texture pixel. The absolute value keeps the size positive when a negative
  // UV size mirrors the picture; 256 pixels with a UV width of 0.5 give 128.
  t->SetSizeDelta(Vec2(texture_->width() * std::abs(uvRect_.width),
                       texture_->height() * std::abs(uvRect_.height)));
  SetVerticesDirty();
}

void RawImage::PopulateMesh(UiMesh& mesh) {
  const Rect r = rect();
  const Rect& u = uvRect_;
  mesh.AddQuad({r.x, r.y}, {r.x + r.width, r.y + r.height}, {u.x, u.y},
               {u.x + u.width, u.y + u.height}, color_);
}

}  // namespace engine
