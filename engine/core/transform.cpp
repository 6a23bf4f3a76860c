/*
 * Holds each object's local placement and child list, and derives the world placement lazily.
 * Setters write the local values and call Invalidate, which flags the whole subtree; the next read
 * of the matrix goes through Refresh, which settles the layout, then combines the parent's world
 * matrix with the local one. World-space setters convert into the parent's space and end in the
 * local setters. UI transforms keep a second flag for their rectangle, and resolving it can move
 * the local position, so layout has to be settled before the matrix.
 */
#include "engine/core/transform.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine {

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

// Takes one name per round: "a/b" looks for "a", leaves "b", then looks below that child. An empty
// path gives this transform, and a trailing slash is ignored.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    std::string_view part = path.substr(0, path.find('/'));
    path = part.size() < path.size() ? path.substr(part.size() + 1) : std::string_view();
    const Transform* next = nullptr;
    for (Transform* c : cur->children_) {
      // Objects marked for destruction are skipped, so a replacement with the same name is found.
      // The first match is final: later siblings of the same name are not tried if the rest of the
      // path fails.
      if (!c->sceneObject()->IsMarkedForDestroy() && c->sceneObject()->name() == part) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<Transform*>(cur);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) {
    Scene* s = sceneObject()->scene();
    if (!s) return 0;
    const auto& roots = s->roots();
    for (std::size_t i = 0; i < roots.size(); ++i) {
      if (roots[i] == sceneObject()) return static_cast<int>(i);
    }
    return 0;
  }
  for (std::size_t i = 0; i < parent_->children_.size(); ++i) {
    if (parent_->children_[i] == this) return static_cast<int>(i);
  }
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& c = parent_->children_;
  c.erase(std::find(c.begin(), c.end(), this));
  // Clamped after the removal, so the size is the last valid slot: with three children two remain,
  // and index 5 becomes 2, the end.
  index = std::clamp(index, 0, static_cast<int>(c.size()));
  c.insert(c.begin() + index, this);
}

bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == other) return true;
  }
  return false;
}

void Transform::Detach() {
  if (!parent_) return;
  auto& c = parent_->children_;
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
  parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == parent_) return;
  // IsChildOf is true for the transform itself too, so this one test covers both cases. A cycle
  // would make root() and Invalidate run without end.
  if (parent && parent->IsChildOf(this)) {
    Log::Error("An object cannot become a child of itself or of its descendants", sceneObject());
    return;
  }
  SceneObject* o = sceneObject();
  World& w = World::Get();
  bool wasActive = o->activeInHierarchy();
  // The world placement has to be read while the old parent is still linked, as all three values
  // are derived through parent_.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  if (parent_) {
    Detach();
  } else {
    w.RemoveRoot(o);
  }
  if (parent) {
    parent_ = parent;
    parent->children_.push_back(this);
    w.SetSceneRecursive(o, parent->sceneObject()->scene());
  } else {
    w.AddRoot(o->scene() ? o->scene() : Scenes::Active(), o);
  }
  if (keepWorld) {
    if (parent) {
      localPosition_ = parent->InverseTransformPoint(wp);
      localRotation_ = glm::inverse(parent->rotation()) * wr;
      Vec3 ps = parent->lossyScale();
      // Divided per axis: a world scale of 3 under a parent scale of 2 gives 1.5. An axis the
      // parent flattens to 0 gets 0 instead of a division by zero.
      localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0,
                         ps.z != 0 ? ws.z / ps.z : 0);
    } else {
      localPosition_ = wp;
      localRotation_ = wr;
      localScale_ = ws;
    }
  }
  Invalidate();
  Reparented(keepWorld);
  bool nowActive = o->activeInHierarchy();
  // Hooks come last, when links, scene and placement are settled, because they can read or change
  // any of them.
  if (wasActive != nowActive && !w.HooksSuspended() && !o->destroying_) {
    if (nowActive) {
      w.ActivateTree(o);
    } else {
      w.DeactivateTree(o);
    }
  }
}

void Transform::Invalidate() {
  dirty_ = true;
  ++revision_;
  // The walk does not stop at children that are already dirty: their revision_ must still grow
  // with each change, or a follower comparing revisions could miss one. The cost is the size of
  // the subtree.
  for (Transform* c : children_) c->Invalidate();
}

void Transform::SetLocalPosition(Vec3 p) {
  if (isUi_) {
    // The anchored position follows, so the element stays there when the layout is redone.
    auto* ui = static_cast<UiTransform*>(this);
    // The offset below is measured from reference_, so that must be current first. With a
    // reference of (50, 50), moving to (70, 40) gives an anchored position of (20, -10).
    if (layoutDirty_) ui->Resolve();
    if (std::isfinite(p.x) && std::isfinite(p.y))
      ui->anchoredPosition_ = Vec2(p.x, p.y) - ui->reference_;
  }
  localPosition_ = p;
  Invalidate();
}
void Transform::SetLocalRotation(Quat q) {
  // Repeated Rotate calls accumulate rounding error, and the matrix conversion in Refresh expects
  // a unit quaternion.
  localRotation_ = glm::normalize(q);
  Invalidate();
}
void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  Invalidate();
}
Vec3 Transform::localEulerAngles() const {
  return glm::degrees(glm::eulerAngles(localRotation_));
}
void Transform::SetLocalEulerAngles(Vec3 d) {
  SetLocalRotation(Quat(glm::radians(d)));
}

void Transform::Refresh() const {
  // Must precede the dirty_ test: resolving can change localPosition_ and set dirty_, and the
  // matrix would otherwise be built from the old position.
  if (layoutDirty_) ResolveLayout();
  if (dirty_) {
    Mat4 local = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1), localScale_);
    // The parent refreshes itself in the same way, so the recursion climbs until it meets a clean
    // ancestor or the root.
    world_ = parent_ ? parent_->worldMatrix() * local : local;
    dirty_ = false;
  }
}
Mat4 Transform::worldToLocal() const {
  return glm::inverse(localToWorld());
}

Vec3 Transform::position() const {
  // A root's world position is its local one: no need to build the matrix for it.
  return parent_ ? Vec3(worldMatrix()[3]) : localPosition();
}
Quat Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}
Vec3 Transform::lossyScale() const {
  // Multiplies scales axis by axis and ignores rotation, so it only approximates the matrix when a
  // rotated child sits under a parent with uneven scale.
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}
Vec3 Transform::eulerAngles() const {
  return glm::degrees(glm::eulerAngles(rotation()));
}

void Transform::SetPosition(Vec3 p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}
void Transform::SetRotation(Quat q) {
  // Solves parent rotation * local = q for the local rotation.
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}
void Transform::SetEulerAngles(Vec3 d) {
  SetRotation(Quat(glm::radians(d)));
}

Vec3 Transform::TransformPoint(Vec3 p) const {
  return Vec3(localToWorld() * Vec4(p, 1));
}
Vec3 Transform::InverseTransformPoint(Vec3 p) const {
  return Vec3(worldToLocal() * Vec4(p, 1));
}
Vec3 Transform::TransformDirection(Vec3 d) const {
  return rotation() * d;
}
Vec3 Transform::InverseTransformDirection(Vec3 d) const {
  return glm::inverse(rotation()) * d;
}
Vec3 Transform::TransformVector(Vec3 v) const {
  // A w of 0 drops the translation column; points use 1 to keep it.
  return Vec3(localToWorld() * Vec4(v, 0));
}
Vec3 Transform::InverseTransformVector(Vec3 v) const {
  return Vec3(worldToLocal() * Vec4(v, 0));
}

void Transform::Translate(Vec3 d, bool worldSpace) {
  if (worldSpace) {
    SetPosition(position() + d);
  } else {
    // The delta is turned but not scaled, so a step of 1 covers one world unit whatever the
    // object's scale.
    SetPosition(position() + TransformDirection(d));
  }
}

void Transform::Rotate(Vec3 e, bool worldSpace) {
  Quat q(glm::radians(e));
  if (worldSpace) {
    // Multiplying on the left turns about the world axes; on the right, as below, about the
    // object's own axes.
    SetRotation(q * rotation());
  } else {
    SetLocalRotation(localRotation_ * q);
  }
}

namespace {
Vec2 Finite(Vec2 v) {
  return Vec2(std::isfinite(v.x) ? v.x : 0.f, std::isfinite(v.y) ? v.y : 0.f);
}
}  // namespace

void Transform::ResolveLayout() const {
  // The methods are not virtual, so isUi_ decides whether the downcast is valid; only the
  // UiTransform constructor sets it here.
  if (isUi_) static_cast<const UiTransform*>(this)->Resolve();
  layoutDirty_ = false;
}

void Transform::Reparented(bool keepWorld) {
  if (isUi_) {
    auto* ui = static_cast<UiTransform*>(this);
    ui->MarkLayoutDirty();
    if (keepWorld) {
      // The world place stays: the anchored position is what puts it there now.
      Vec3 p = localPosition_;
      // The field is read directly because localPosition() would resolve the stale layout and
      // overwrite it. The setter then resolves against the new parent and recomputes the anchored
      // position from the saved place.
      ui->SetLocalPosition(p);
    }
  } else {
    for (Transform* c : children_) {
      if (c->isUi_) static_cast<UiTransform*>(c)->MarkLayoutDirty();
    }
  }
}

UiTransform::UiTransform() {
  isUi_ = true;
  layoutDirty_ = true;
}

UiTransform* UiTransform::uiParent() const {
  Transform* p = parent();
  return p && p->isUi_ ? static_cast<UiTransform*>(p) : nullptr;
}

void UiTransform::MarkLayoutDirty() {
  // A stale element's descendants are stale too, so the walk stops there.
  if (layoutDirty_) return;
  layoutDirty_ = true;
  // Reaches plain children as well, whose world matrices depend on this position; the loop below
  // passes on only the layout flag.
  Invalidate();
  for (Transform* c : children()) {
    if (c->isUi_) static_cast<UiTransform*>(c)->MarkLayoutDirty();
  }
}

void UiTransform::Resolve() const {
  layoutDirty_ = false;
  Vec2 size = sizeDelta_;
  Vec2 reference(0);
  if (const UiTransform* p = uiParent()) {
    const Rect pr = p->rect();
    const Vec2 psize(pr.width, pr.height);
    // On one axis, take a parent of width 200 starting at -100, anchors 0.25 and 0.75, pivot 0.5
    // and a sizeDelta of 10: the size is 10 + 200 * 0.5 = 110 and the reference -100 + 200 * 0.5 =
    // 0.
    size += psize * (anchorMax_ - anchorMin_);
    reference = Vec2(pr.x, pr.y) + psize * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
  }
  reference_ = Finite(reference);
  size = Finite(size);
  rect_ = Rect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
  const Vec2 at = reference_ + anchoredPosition_;
  // An element that did not move keeps its matrix and revision, so followers have nothing to sync.
  if (at.x != localPosition_.x || at.y != localPosition_.y) {
    auto* self = const_cast<UiTransform*>(this);
    self->localPosition_.x = at.x;
    self->localPosition_.y = at.y;
    self->Invalidate();
  }
}

void UiTransform::SetAnchorMin(Vec2 v) {
  anchorMin_ = Finite(v);
  layoutDirty_ = false;  // so the mark reaches the children
  MarkLayoutDirty();
}
void UiTransform::SetAnchorMax(Vec2 v) {
  anchorMax_ = Finite(v);
  layoutDirty_ = false;
  MarkLayoutDirty();
}
void UiTransform::SetPivot(Vec2 v) {
  pivot_ = Finite(v);
  layoutDirty_ = false;
  MarkLayoutDirty();
}
void UiTransform::SetSizeDelta(Vec2 v) {
  v = Finite(v);
  // Writing the same size again costs no new layout of the subtree.
  if (v == sizeDelta_) return;
  sizeDelta_ = v;
  layoutDirty_ = false;
  MarkLayoutDirty();
}
void UiTransform::SetAnchoredPosition(Vec2 v) {
  anchoredPosition_ = Finite(v);
  // The children's rectangles do not depend on where this one sits.
  if (!layoutDirty_) {
    localPosition_.x = reference_.x + anchoredPosition_.x;
    localPosition_.y = reference_.y + anchoredPosition_.y;
    Invalidate();
  }
}
void UiTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  if (axis != 0 && axis != 1) return;
  Vec2 parentSize(0);
  if (const UiTransform* p = uiParent()) parentSize = Vec2(p->rect().width, p->rect().height);
  Vec2 d = sizeDelta_;
  // Inverts the size formula in Resolve: a wanted 110 under a parent of 200 with anchors 0.25 and
  // 0.75 gives 110 - 100 = 10. Without a UI parent the size is stored as it is.
  d[axis] = size - parentSize[axis] * (anchorMax_[axis] - anchorMin_[axis]);
  SetSizeDelta(d);
}

Rect UiTransform::rect() const {
  if (layoutDirty_) Resolve();
  return rect_;
}

void UiTransform::GetWorldCorners(Vec3 (&corners)[4]) const {
  const Rect r = rect();
  const Mat4 m = localToWorld();
  corners[0] = Vec3(m * Vec4(r.x, r.y, 0, 1));
  corners[1] = Vec3(m * Vec4(r.x, r.y + r.height, 0, 1));
  corners[2] = Vec3(m * Vec4(r.x + r.width, r.y + r.height, 0, 1));
  corners[3] = Vec3(m * Vec4(r.x + r.width, r.y, 0, 1));
}

}  // namespace engine
