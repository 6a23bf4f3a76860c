/*
 * Turns a sprite into one textured quad. The local rectangle from localBounds serves both the
 * world bounds and the corners that Submit draws, so the two agree.
 */
#include "engine/render/sprite_renderer.h"

#include "engine/core/transform.h"
#include "engine/render/draw_list.h"
#include "engine/render/gpu_textures.h"

namespace engine {

SpriteRenderer::SpriteRenderer() {
  materials_.push_back(Material::DefaultSprite());
  // Submit must go on doing nothing but adding draws for this to hold.
  plainSubmit_ = true;
}

Bounds SpriteRenderer::localBounds() const {
  // Written as a negation so that NaN is refused along with zero and negative values.
  if (!sprite_ || !(sprite_->pixelsPerUnit > 0)) return {};
  const Rect& r = sprite_->rect;
  const float ppu = sprite_->pixelsPerUnit;
  // A 64 x 32 rectangle at 32 pixels per unit with pivot (0.5, 0.5) runs from (-1, -0.5) to (1,
  // 0.5).
  const Vec3 lo(-sprite_->pivot.x * r.width / ppu, -sprite_->pivot.y * r.height / ppu, 0);
  return Bounds::FromMinMax(lo, lo + Vec3(r.width / ppu, r.height / ppu, 0));
}

Bounds SpriteRenderer::bounds() const {
  return localBounds().Transformed(transform()->worldMatrix());
}

void SpriteRenderer::Submit(DrawList& list) {
  const Material* mat = materials_.empty() ? nullptr : materials_.front().get();
  if (!sprite_ || !mat || !(sprite_->pixelsPerUnit > 0)) return;
  const Bounds local = localBounds();
  const Vec3 lo = local.min(), hi = local.max();
  const Mat4& m = transform()->worldMatrix();
  const Vec3 corners[4] = {Vec3(m * Vec4(lo.x, lo.y, 0, 1)), Vec3(m * Vec4(hi.x, lo.y, 0, 1)),
                           Vec3(m * Vec4(hi.x, hi.y, 0, 1)), Vec3(m * Vec4(lo.x, hi.y, 0, 1))};
  const std::shared_ptr<Texture>& tex = sprite_->texture;
  const float tw = tex ? static_cast<float>(tex->width()) : 1.f;
  const float th = tex ? static_cast<float>(tex->height()) : 1.f;
  const Rect& r = sprite_->rect;
  float u0 = tex ? r.x / tw : 0, u1 = tex ? (r.x + r.width) / tw : 1;
  float v0 = tex ? r.y / th : 0, v1 = tex ? (r.y + r.height) / th : 1;
  // Flips swap texture coordinates, not corners, so the quad keeps its place and winding even with
  // an off-centre pivot.
  if (flipX_) std::swap(u0, u1);
  if (flipY_) std::swap(v0, v1);
  const Vec2 uvs[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  DrawItem& item = list.Add(*this, *mat, Vec3(m[3]));
  // The sprite's texture stands in for the material's main texture.
  item.texture = gpu::TextureFor(tex);
  list.AddQuad(item, corners, uvs, color_);
}

}  // namespace engine
