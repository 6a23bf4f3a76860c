// Placement in the hierarchy: local position, rotation and scale, and the world placement
// derived from the parents.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/value_types.h"

namespace engine {

class Transform : public Component {
 public:
  Transform* parent() const { return parent_; }
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  // Direct child by name, or a "a/b/c" path below this transform; null when absent.
  Transform* Find(std::string_view path) const;
  Transform* root();
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  bool IsChildOf(const Transform* other) const;  // true for itself too

  // Re-parents; with keepWorld the world placement stays as it was. Null makes it a root.
  void SetParent(Transform* parent, bool keepWorld = true);

  Vec3 localPosition() const {
    if (layoutDirty_) ResolveLayout();
    return localPosition_;
  }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(Quat q);
  void SetLocalScale(Vec3 s);
  Vec3 localEulerAngles() const;  // degrees
  void SetLocalEulerAngles(Vec3 degrees);

  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  Vec3 eulerAngles() const;
  void SetPosition(Vec3 p);
  void SetRotation(Quat q);
  void SetEulerAngles(Vec3 degrees);

  Mat4 localToWorld() const { return worldMatrix(); }
  // The same matrix without a copy, valid until this transform or a parent changes.
  const Mat4& worldMatrix() const {
    if (layoutDirty_ || dirty_) Refresh();
    return world_;
  }
  Mat4 worldToLocal() const;

  Vec3 TransformPoint(Vec3 p) const;
  Vec3 InverseTransformPoint(Vec3 p) const;
  Vec3 TransformDirection(Vec3 d) const;  // rotation only
  Vec3 InverseTransformDirection(Vec3 d) const;
  Vec3 TransformVector(Vec3 v) const;  // rotation and scale
  Vec3 InverseTransformVector(Vec3 v) const;

  Vec3 right() const { return TransformDirection({1, 0, 0}); }
  Vec3 up() const { return TransformDirection({0, 1, 0}); }
  Vec3 forward() const { return TransformDirection({0, 0, 1}); }

  // Bumped whenever this transform's world placement may have changed (its own or a parent's
  // edit, a re-parent), so followers such as colliders sync only what moved.
  std::uint32_t revision() const { return revision_; }

  void Translate(Vec3 delta, bool worldSpace = false);
  void Rotate(Vec3 eulerDegrees, bool worldSpace = false);

 protected:
  void Invalidate();
  // A UI transform's position follows its anchors; resolved when first read after a change.
  void ResolveLayout() const;
  bool isUi_ = false;
  mutable bool layoutDirty_ = false;

 private:
  friend class World;
  friend class SceneObject;
  friend class UiTransform;
  // A new parent: a UI transform's rectangle follows the new parent's.
  void Reparented(bool keepWorld);
  void Refresh() const;  // the layout, then the world matrix from the parent's
  void Detach();         // removes from the parent's child list without touching placement
  Vec3 localPosition_{0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  std::uint32_t revision_ = 0;
  mutable bool dirty_ = true;
  mutable Mat4 world_{1};
};

// Transform of a UI element: anchors, pivot and size inside the parent's rectangle. The
// anchors are fractions of the parent's rectangle; with both anchors equal the element keeps its
// size, otherwise it stretches with the parent by sizeDelta more. anchoredPosition places the
// pivot relative to the anchors' reference point. The rectangle and the position are worked out
// when first read after a change of the element, a parent or the screen (dirty flags), never
// every frame. Non-finite values are taken as 0.
class UiTransform : public Transform {
 public:
  UiTransform();

  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 anchoredPosition() const { return anchoredPosition_; }
  Vec2 sizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(Vec2 v);
  void SetAnchorMax(Vec2 v);
  void SetPivot(Vec2 v);
  void SetAnchoredPosition(Vec2 v);
  void SetSizeDelta(Vec2 v);
  // Sets sizeDelta so the rectangle gets this size on one axis (0 x, 1 y) with the current anchors.
  void SetSizeWithCurrentAnchors(int axis, float size);

  // The rectangle in local space (the pivot at the origin), from the parent's rectangle (a root
  // uses sizeDelta).
  Rect rect() const;
  // The rectangle's corners in world space: lower left, upper left, upper right, lower right.
  void GetWorldCorners(Vec3 (&corners)[4]) const;
  // The UI transform of the parent, or null.
  UiTransform* uiParent() const;

  // Marks the rectangles of this element and of every UI element below it stale.
  void MarkLayoutDirty();

 private:
  friend class Transform;
  void Resolve() const;
  Vec2 anchorMin_{0.5f};
  Vec2 anchorMax_{0.5f};
  Vec2 pivot_{0.5f};
  Vec2 anchoredPosition_{0};
  Vec2 sizeDelta_{100, 100};
  mutable Rect rect_;
  mutable Vec2 reference_{0};  // where anchoredPosition (0, 0) puts the pivot in the parent
};

}  // namespace engine
