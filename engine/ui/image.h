// Pictures on a canvas. An image draws a sprite: simple (stretched over the rectangle, or fitted
// to the sprite's aspect), sliced (nine cells: the border keeps its size, the centre stretches),
// tiled (repeated at its own size; the cell count is bounded, past it the cells grow) or filled
// (a part of it shown by a fill amount, horizontally, vertically or radially). A raw image draws
// a texture's UV rectangle.
#pragma once

#include <memory>

#include "engine/assets/sprite.h"
#include "engine/ui/graphic.h"

namespace engine {

enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };

class Image : public Graphic {
 public:
  // Tiled images never build more cells than this.
  static constexpr int kMaxTiles = 4096;

  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> sprite);
  ImageType type() const { return type_; }
  void SetType(ImageType type);
  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool on);
  bool fillCenter() const { return fillCenter_; }
  void SetFillCenter(bool on);
  FillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod method);
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);  // clamped to 0..1
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top,
  // 3 left.
  int fillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int origin);
  bool fillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool on);
  float pixelsPerUnitMultiplier() const { return ppuMultiplier_; }
  void SetPixelsPerUnitMultiplier(float m);

  // Sprite pixels per canvas unit.
  float pixelsPerUnit() const;
  // The sprite's outer and inner (inside the border) rectangles in texture coordinates.
  Vec4 outerUv() const;
  Vec4 innerUv() const;
  // The rectangle the simple and filled builders draw into: the rectangle, fitted to the
  // sprite's aspect when preserveAspect is on.
  Rect drawingRect() const;

  std::shared_ptr<Texture> mainTexture() const override;
  void SetNativeSize() override;

 protected:
  void PopulateMesh(UiMesh& mesh) override;
  bool MeshStale() const override;
  void BuildSimple(UiMesh& mesh, const Rect& r) const;
  void BuildSliced(UiMesh& mesh, const Rect& r) const;
  void BuildTiled(UiMesh& mesh, const Rect& r) const;
  void BuildFilled(UiMesh& mesh, const Rect& r) const;

 private:
  friend void RegisterUiTypes();
  std::shared_ptr<Sprite> sprite_;
  ImageType type_ = ImageType::Simple;
  bool preserveAspect_ = false;
  bool fillCenter_ = true;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  float fillAmount_ = 1;
  int fillOrigin_ = 0;
  bool fillClockwise_ = true;
  float ppuMultiplier_ = 1;
  // What the mesh was built from, so a sprite edited in place is noticed.
  mutable Rect builtSpriteRect_;
  mutable Vec4 builtBorder_{0};
  mutable int builtTexW_ = 0, builtTexH_ = 0;
};

class RawImage : public Graphic {
 public:
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  void SetTexture(std::shared_ptr<Texture> texture);
  Rect uvRect() const { return uvRect_; }
  void SetUvRect(Rect r);

  std::shared_ptr<Texture> mainTexture() const override { return texture_; }
  // The texture's pixel size times the UV rectangle's size.
  void SetNativeSize() override;

 protected:
  void PopulateMesh(UiMesh& mesh) override;

 private:
  friend void RegisterUiTypes();
  std::shared_ptr<Texture> texture_;
  Rect uvRect_{0, 0, 1, 1};
};

}  // namespace engine
