// JXDrawingboard: a colouring board. Its object's mesh (a mesh renderer, hit through the scene
// queries) shows a render texture; a pointer ray that hits the mesh stamps the brush at the
// hit's texture coordinate, kept inside a circle or rectangle of the picture and, for tiling
// pictures, repeated across the edges. An N x N grid of tiles records what has been painted,
// so a game can ask whether the drawing is finished. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/value_types.h"
#include "engine/render/material.h"
#include "engine/render/ray.h"
#include "engine/render/render_texture.h"

namespace mossbay {

class JXDrawingboard : public engine::Behaviour {
 public:
  // The fill grid is at most this many tiles a side.
  static constexpr std::int32_t kMaxFillTiles = 1024;

  bool IsCircleLimit = false;
  float CircleLimitRadius = 1;
  engine::Vec2 LimitRange{0.9f, 0.9f};
  std::int32_t Linegap = 8;
  std::int32_t TextureWith = 256;
  std::int32_t TextureHeigth = 256;
  std::shared_ptr<engine::Texture> PaintBrush;
  std::int32_t FillTileNum = 10;
  bool IsSeamless = false;
  std::string PaintShader = "JXShader/Draw Texture";
  engine::Color ClearColor{1, 1, 1, 0};

  // Through the main camera's ray at the screen point (pixels; z unused).
  bool DrawPoint(engine::Vec3 screenPos, engine::Color color, engine::Vec2 scale);
  // True when at least one stamp was made.
  bool DrawPoint(const engine::Ray& ray, engine::Color color, engine::Vec2 scale);
  // Stamps at the Linegap step points after the start, up to and including the end.
  void DrawLine(engine::Vec3 screenStartPos, engine::Vec3 screenEndPos, engine::Color color,
                engine::Vec2 scale);
  bool IsFinishDraw(float passingRate) const;
  void Clear();
  void SetPaintBrushShader(const std::string& name);

  // The texture coordinate after the circle or rectangle limit.
  engine::Vec2 LimitUv(engine::Vec2 uv) const;
  // The picture pixel of a texture coordinate, rows from the top.
  engine::Vec2 PixelOf(engine::Vec2 uv) const;
  const std::shared_ptr<engine::RenderTexture>& picture() const { return picture_; }
  std::int32_t filledTiles() const { return filled_; }

  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

 protected:
  void ClearTexture(engine::RenderTexture* rtt, engine::Color color);
  void RenderToTexture(engine::RenderTexture* dest, const std::shared_ptr<engine::Texture>& src,
                       engine::Vec2 posInPixel, engine::Color color, engine::Vec2 scale);
  void RenderToTexture(engine::RenderTexture* dest, const std::shared_ptr<engine::Texture>& src,
                       engine::Vec2 posInPixelStart, engine::Vec2 posInPixelEnd,
                       engine::Color color, engine::Vec2 scale);

 private:
  friend void RegisterDrawingboardType();
  void MarkTile(engine::Vec2 uv);
  void StampRects(engine::RenderTexture* dest, const std::shared_ptr<engine::Texture>& src,
                  const std::vector<engine::Vec2>& positions, engine::Color color,
                  engine::Vec2 scale);

  std::shared_ptr<engine::RenderTexture> picture_;
  std::shared_ptr<engine::Texture> blank_;
  std::shared_ptr<engine::Material> stampMaterial_;
  std::shared_ptr<engine::Material> coverMaterial_;
  std::shared_ptr<engine::Material> pictureMaterial_;
  std::vector<bool> flags_;
  std::int32_t tiles_ = 0;  // N as the grid was made
  std::int32_t filled_ = 0;
  engine::Vec2 tileSize_{0.1f, 0.1f};
};

void RegisterDrawingboardType();

}  // namespace mossbay
