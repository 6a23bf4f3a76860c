// An image with more ways to build its mesh: mirrored halves or quarters (half the art for a
// symmetric picture), border bands in place of a hollow centre, the sprite's own mesh, hiding
// without disabling, and a hit test by the sprite's shape, a collider or a scaled area.
#pragma once

#include "engine/core/object.h"
#include "engine/physics2d/collider2d.h"
#include "engine/ui/image.h"

namespace mossbay {

class AdvancedImage : public engine::Image {
 public:
  bool visible() const { return m_Visible; }
  void SetVisible(bool on);
  bool enabledPopulateMesh() const { return m_EnabledPopulateMesh; }
  void SetEnabledPopulateMesh(bool on);
  bool useSpriteMesh() const { return m_UseSpriteMesh; }
  void SetUseSpriteMesh(bool on);
  bool horizontalMirror() const { return m_HorizontalMirror; }
  void SetHorizontalMirror(bool on);
  bool verticalMirror() const { return m_VerticalMirror; }
  void SetVerticalMirror(bool on);
  // Left, bottom, right, top as fractions of the rectangle; drawn while fillCenter is off.
  engine::Vec4 fillBorders() const { return m_FillBorders; }
  void SetFillBorders(engine::Vec4 f);

  engine::Ref<engine::Collider2D> hitArea;
  bool useSpriteHitArea = false;
  engine::Vec2 hitScale{1, 1};

  void SetNativeSize() override;
  bool IsRaycastLocationValid(engine::Vec2 screen, const engine::Camera* camera) const override;

 protected:
  void PopulateMesh(engine::UiMesh& mesh) override;

 private:
  friend void RegisterWidgetTypes();
  void BuildSimpleAdvanced(engine::UiMesh& mesh) const;
  void BuildSpriteMesh(engine::UiMesh& mesh) const;
  void BuildSlicedAdvanced(engine::UiMesh& mesh) const;
  // The sprite-mesh scale: rectangle size over the sprite's bounds (zero without a sprite).
  engine::Vec2 SpriteMeshScale(engine::Rect* r) const;

  bool m_Visible = true;
  bool m_EnabledPopulateMesh = true;
  bool m_UseSpriteMesh = false;
  bool m_HorizontalMirror = false;
  bool m_VerticalMirror = false;
  engine::Vec4 m_FillBorders{0};
};

}  // namespace mossbay
