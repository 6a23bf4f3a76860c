/*
 * Lets the user paint on an object's surface by stamping a brush into a render texture shown by
 * its material. A screen point becomes a ray, a hit on the board gives a texture coordinate, and
 * that is limited to the allowed area, converted to pixels and stamped. Each hit also marks one
 * cell of a coarse grid, and the share of marked cells tells whether the drawing counts as
 * finished. Creation sets up the picture, grid and materials that the later steps rely on, and
 * clearing resets picture and grid together.
 */
#include "src/effects/drawing_board.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/effect_shaders.h"
#include "engine/render/immediate.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/plain_textures.h"
#include "src/effects/effect_queries.h"

namespace mossbay {

using engine::Color;
using engine::Immediate;
using engine::RenderTexture;
using engine::Vec2;
using engine::Vec3;

void JXDrawingboard::OnCreate() {
  blank_ = engine::Resources::Load<engine::Texture>("Textures/none_texture");
  if (!blank_) {
    engine::Log::Error("JXDrawingboard: the blank texture \"Textures/none_texture\" is missing",
                       sceneObject());
    // Both clearing and the default brush need some texture, so a plain one stands in.
    blank_ = engine::PlainTextures::Clear();
  }
  if (!PaintBrush) PaintBrush = blank_;
  picture_ = RenderTexture::Create(TextureWith, TextureHeigth, 16);
  if (!picture_) engine::Log::Error("JXDrawingboard: no picture texture", sceneObject());
  auto* renderer = sceneObject()->GetOrAddComponent<engine::MeshRenderer>();
  const auto shared = renderer->material();
  // The board draws with its own copy of the material, so other objects using the same one do not
  // show this picture.
  pictureMaterial_ = shared ? engine::Material::CopyOf(*shared)
                            : std::make_shared<engine::Material>(engine::Shaders::kUnlitTexture);
  pictureMaterial_->SetTexture("_MainTex", picture_);
  renderer->SetMaterial(pictureMaterial_);
  if (FillTileNum < 1 || FillTileNum > kMaxFillTiles) {
    engine::Log::Error("JXDrawingboard: FillTileNum " + std::to_string(FillTileNum) +
                           " is outside 1.." + std::to_string(kMaxFillTiles),
                       sceneObject());
    FillTileNum = std::clamp(FillTileNum, 1, kMaxFillTiles);
  }
  // The grid size is fixed here; changing FillTileNum later cannot put tiles_ out of step with
  // flags_.
  tiles_ = FillTileNum;
  flags_.assign(static_cast<std::size_t>(tiles_) * tiles_, false);
  tileSize_ = Vec2(1.f / static_cast<float>(tiles_));
  coverMaterial_ = std::make_shared<engine::Material>(engine::EffectShaderNames::kBoardCover);
  // Opaque, so that clearing replaces the old paint even when ClearColor is translucent.
  coverMaterial_->SetBlend(engine::BlendMode::Opaque);
  SetPaintBrushShader(PaintShader);
}

void JXDrawingboard::OnStart() {
  Clear();
}

void JXDrawingboard::OnDestroy() {
  // The material lets go of the picture before the picture is destroyed.
  if (pictureMaterial_) pictureMaterial_->SetTexture("_MainTex", std::shared_ptr<RenderTexture>());
  if (picture_) engine::DestroyAsset(picture_);
  picture_.reset();
  blank_.reset();
}

void JXDrawingboard::SetPaintBrushShader(const std::string& name) {
  stampMaterial_ = std::make_shared<engine::Material>(name);
  // The blend mode belongs to the material, so it has to be set again for each new shader.
  stampMaterial_->SetBlend(engine::BlendMode::Alpha);
}

bool JXDrawingboard::IsFinishDraw(float passingRate) const {
  const float total = static_cast<float>(tiles_) * static_cast<float>(tiles_);
  // With a 10 by 10 grid and 85 marked tiles the share is 0.85, which passes a rate of 0.8. The
  // total is tested first to avoid dividing by zero.
  return total > 0 && passingRate <= static_cast<float>(filled_) / total;
}

void JXDrawingboard::Clear() {
  if (picture_) ClearTexture(picture_.get(), ClearColor);
  std::fill(flags_.begin(), flags_.end(), false);
  filled_ = 0;
}

Vec2 JXDrawingboard::LimitUv(Vec2 uv) const {
  if (IsCircleLimit) {
    const Vec2 c(0.5f);
    const float d = glm::length(uv - c);
    // A point outside the circle is pulled back along its own direction to the rim: with radius
    // 0.4, (1.0, 0.5) becomes (0.9, 0.5).
    if (d > CircleLimitRadius && d > 0) uv = c + (uv - c) / d * CircleLimitRadius;
    return uv;
  }
  // LimitRange is the usable share of each axis, centred, with a further 0.01 margin: 0.8 gives mx
  // = 0.1 and allows 0.11 to 0.89.
  const float mx = (1 - LimitRange.x) * 0.5f, my = (1 - LimitRange.y) * 0.5f;
  // The max keeps the upper bound from falling below the lower one, which std::clamp does not
  // allow. A range of 0 gives 0.51 for both.
  uv.x = std::clamp(uv.x, mx + 0.01f, std::max(mx + 0.01f, 0.99f - mx));
  uv.y = std::clamp(uv.y, my + 0.01f, std::max(my + 0.01f, 0.99f - my));
  return uv;
}

Vec2 JXDrawingboard::PixelOf(Vec2 uv) const {
  const float w = static_cast<float>(picture_ ? picture_->width() : TextureWith);
  const float h = static_cast<float>(picture_ ? picture_->height() : TextureHeigth);
  // Texture coordinates run upwards and pixels downwards, so y is flipped: (0.25, 0.75) on a
  // 512x256 picture is pixel (128, 64).
  return {uv.x * w, (1 - uv.y) * h};
}

void JXDrawingboard::MarkTile(Vec2 uv) {
  if (tiles_ < 1) return;
  // Range-checked before the conversion: a coordinate off the picture counts at its edge.
  auto index = [&](float t, float size) {
    const float f = t / size;
    if (!std::isfinite(f) || f < 0) return 0;
    return static_cast<int>(std::min(f, static_cast<float>(tiles_ - 1)));
  };
  const int col = index(uv.x, tileSize_.x), row = index(uv.y, tileSize_.y);
  // Tiles are stored row by row: with 4 tiles a side, column 2 of row 1 is index 6.
  const std::size_t i = static_cast<std::size_t>(col) + static_cast<std::size_t>(tiles_) * row;
  // A tile counts the first time only, so filled_ stays equal to the number of set flags.
  if (!flags_[i]) {
    flags_[i] = true;
    ++filled_;
  }
}

bool JXDrawingboard::DrawPoint(Vec3 screenPos, Color color, Vec2 scale) {
  engine::Camera* cam = engine::Camera::Main();
  if (!cam) {
    engine::Log::Warning("JXDrawingboard: there is no main camera to draw with", sceneObject());
    return false;
  }
  return DrawPoint(cam->ScreenPointToRay(Vec3(screenPos.x, screenPos.y, 0)), color, scale);
}

bool JXDrawingboard::DrawPoint(const engine::Ray& ray, Color color, Vec2 scale) {
  if (!picture_) return false;
  bool stamped = false;
  const auto hits =
      EffectQueries::Current().RaycastAll(ray, std::numeric_limits<float>::infinity(), -1);
  for (const EffectRayHit& hit : hits) {
    // Hits on other objects are skipped rather than ending the search, so something in front of
    // the board does not block the brush.
    if (hit.object != sceneObject() || !hit.meshSurface) continue;
    const Vec2 uv = LimitUv(hit.uv);
    const Vec2 px = PixelOf(uv);
    if (!IsSeamless) {
      RenderToTexture(picture_.get(), PaintBrush, px, color, scale);
    } else {
      const float w = static_cast<float>(picture_->width()),
                  h = static_cast<float>(picture_->height());
      std::vector<Vec2> copies;
      // Stamps a 3 by 3 block of copies, one picture size apart, so that a brush crossing an edge
      // reappears on the opposite side. At x = 10 on a 512-wide picture the copies stand at -502,
      // 10 and 522.
      for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k)
          copies.push_back({uv.x * w - w + j * w, (1 - uv.y) * h - h + k * h});
      StampRects(picture_.get(), PaintBrush, copies, color, scale);
    }
    // Marks the tile under the brush's centre, however large the stamp is.
    MarkTile(uv);
    stamped = true;
  }
  return stamped;
}

void JXDrawingboard::DrawLine(Vec3 start, Vec3 end, Color color, Vec2 scale) {
  if (Linegap <= 0) return;
  const Vec3 step = (end - start) / static_cast<float>(Linegap);
  // Linegap is the number of steps here. Counting from 1 leaves out the start and includes the
  // end: with 4 steps, points fall at 1/4, 2/4, 3/4 and the end.
  for (int i = 1; i <= Linegap; ++i) DrawPoint(start + step * static_cast<float>(i), color, scale);
}

void JXDrawingboard::StampRects(RenderTexture* dest, const std::shared_ptr<engine::Texture>& src,
                                const std::vector<Vec2>& positions, Color color, Vec2 scale) {
  if (!dest || !src || positions.empty()) return;
  stampMaterial_->SetMainColor(color);
  // The previous render target is remembered and restored, so drawing elsewhere in the frame is
  // not redirected into the picture.
  RenderTexture* was = RenderTexture::Active();
  RenderTexture::SetActive(dest);
  Immediate::PushMatrix();
  // Puts the origin at the top left with y downwards, matching PixelOf.
  Immediate::LoadPixelMatrix(0, static_cast<float>(dest->width()),
                             static_cast<float>(dest->height()), 0);
  const float bw = static_cast<float>(src->width()), bh = static_cast<float>(src->height());
  for (Vec2 p : positions) {
    // Centres the brush on the point: a 64x64 brush at scale 0.5 on (100, 100) covers 32x32 pixels
    // from (84, 84).
    const engine::Rect r{p.x - scale.x * bw * 0.5f, p.y - scale.y * bh * 0.5f, scale.x * bw,
                         scale.y * bh};
    Immediate::DrawTexture(r, src, *stampMaterial_);
  }
  Immediate::PopMatrix();
  RenderTexture::SetActive(was);
}

void JXDrawingboard::RenderToTexture(RenderTexture* dest,
                                     const std::shared_ptr<engine::Texture>& src, Vec2 pos,
                                     Color color, Vec2 scale) {
  StampRects(dest, src, {pos}, color, scale);
}

void JXDrawingboard::RenderToTexture(RenderTexture* dest,
                                     const std::shared_ptr<engine::Texture>& src, Vec2 start,
                                     Vec2 end, Color color, Vec2 scale) {
  // Here Linegap is the distance in pixels between stamps, at least 1 so that the loop advances.
  const float gap = static_cast<float>(std::max(Linegap, 1));
  const float length = glm::length(end - start);
  if (!std::isfinite(length)) return;
  // A zero-length line keeps a zero direction instead of dividing by zero, and still gives one
  // stamp at its start.
  const Vec2 dir = length > 0 ? (end - start) / length : Vec2(0);
  std::vector<Vec2> positions;
  // A length of 10 with gap 4 stamps at 0, 4 and 8; the end is stamped only when the gap lands on
  // it. The cap of 65536 positions bounds the memory for very long lines.
  for (float d = 0; d <= length && positions.size() < (1u << 16); d += gap)
    positions.push_back(start + dir * d);
  StampRects(dest, src, positions, color, scale);
}

void JXDrawingboard::ClearTexture(RenderTexture* rtt, Color color) {
  if (!rtt) return;
  coverMaterial_->SetMainColor(color);
  RenderTexture* was = RenderTexture::Active();
  RenderTexture::SetActive(rtt);
  Immediate::PushMatrix();
  const float w = static_cast<float>(rtt->width()), h = static_cast<float>(rtt->height());
  Immediate::LoadPixelMatrix(0, w, h, 0);
  // Stretches the blank texture over the whole target. It needs blank_ and coverMaterial_, so
  // OnCreate must have run.
  Immediate::DrawTexture({0, 0, w, h}, blank_, *coverMaterial_);
  Immediate::PopMatrix();
  RenderTexture::SetActive(was);
}

void RegisterDrawingboardType() {
  engine::Types::Register<JXDrawingboard>("JXDrawingboard")
      .Base<engine::Behaviour>()
      .Requires<engine::MeshRenderer>()
      .Field("IsCircleLimit", &JXDrawingboard::IsCircleLimit)
      .Field("CircleLimitRadius", &JXDrawingboard::CircleLimitRadius)
      .Field("LimitRange", &JXDrawingboard::LimitRange)
      .Field("Linegap", &JXDrawingboard::Linegap)
      .Field("TextureWith", &JXDrawingboard::TextureWith)
      .Field("TextureHeigth", &JXDrawingboard::TextureHeigth)
      .Field("PaintBrush", &JXDrawingboard::PaintBrush)
      .Field("FillTileNum", &JXDrawingboard::FillTileNum)
      .Field("IsSeamless", &JXDrawingboard::IsSeamless)
      .Field("PaintShader", &JXDrawingboard::PaintShader)
      .Field("ClearColor", &JXDrawingboard::ClearColor);
}

}  // namespace mossbay
