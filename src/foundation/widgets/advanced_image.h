// A UI image with its own mesh builders: mirroring (the picture and its mirror image side by
// side, or above each other, or both), border bands in place of a missing centre, the sprite's
// own mesh, visibility without disabling, and precise hit testing (the sprite's triangles, or
// the rectangle scaled about the object's position).
#pragma once

#include "engine/core/value_types.h"
#include "engine/ui/image.h"

namespace mossbay {

class AdvancedImage : public engine::Image {
 public:
  bool visible() const { return m_Visible; }
  void SetVisible(bool v);
  bool enabledPopulateMesh() const { return m_EnabledPopulateMesh; }
  void SetEnabledPopulateMesh(bool v);
  bool useSpriteMesh() const { return m_UseSpriteMesh; }
  void SetUseSpriteMesh(bool v);
  bool horizontalMirror() const { return m_HorizontalMirror; }
  void SetHorizontalMirror(bool v);
  bool verticalMirror() const { return m_VerticalMirror; }
  void SetVerticalMirror(bool v);
  // Left, bottom, right, top: widths of the border bands as fractions of the rectangle.
  engine::Vec4 fillBorders() const { return m_FillBorders; }
  void SetFillBorders(engine::Vec4 v);

  // Hit area in world space: colliders are not part of this engine yet, so only the sprite's
  // triangles and the scaled rectangle are tested.
  bool useSpriteHitArea = false;
  engine::Vec2 hitScale{1, 1};

  void SetNativeSize() override;
  bool RaycastWithinRect() const override {
    return !useSpriteHitArea && hitScale == engine::Vec2(1, 1);
  }
  bool IsRaycastLocationValid(engine::Vec2 screen, const engine::Camera* camera) const override;
  void OnEnable() override;

  // The grid of a mirrored quad: xs and us per column, ys and vs per row; nothing for an empty
  // rectangle.
  static void MirrorRoutine(engine::UiMesh& mesh, engine::Vec4 r, engine::Vec4 uv, bool h, bool v,
                            engine::Color color);
  // Bands of `f` (left, bottom, right, top) around the rectangle's inside.
  static void BorderBands(engine::UiMesh& mesh, engine::Vec4 r, engine::Vec4 uv, engine::Vec4 f,
                          engine::Color color);

 protected:
  void PopulateMesh(engine::UiMesh& mesh) override;

 private:
  friend void RegisterWidgetTypes();
  void BuildSimpleMirrored(engine::UiMesh& mesh, bool fitAspect) const;
  void BuildSpriteMesh(engine::UiMesh& mesh) const;
  void BuildSlicedMirrored(engine::UiMesh& mesh) const;
  bool m_Visible = true;
  bool m_EnabledPopulateMesh = true;
  bool m_UseSpriteMesh = false;
  bool m_HorizontalMirror = false;
  bool m_VerticalMirror = false;
  engine::Vec4 m_FillBorders{0};
};

}  // namespace mossbay
