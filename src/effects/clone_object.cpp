/*
 * Copies a target object, sends the copy flying with move, scale and turn tweens, and later takes
 * it away. Cloning records the copy's starting pose, which the reverse flight uses as its
 * destination. The tweens share one text id, so removal can stop them together before it destroys
 * the copy or flies it back.
 */
#include "src/effects/clone_object.h"

#include "engine/core/document.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/tween/tweens.h"

namespace mossbay {

void CloneObject::OnCreate() {
  if (!target) target = sceneObject();
}

std::string CloneObject::TweenIdText() const {
  // The instance id keeps components apart: instance 42 gives "42[CloneObject]".
  return std::to_string(GetInstanceId()) + kIdSuffix;
}

engine::SceneObject* CloneObject::Clone(engine::Transform* parent, engine::Vec3 worldPosition,
                                        std::function<void()> callback) {
  engine::SceneObject* original = target.get();
  if (!original) return nullptr;
  engine::SceneObject* copy = engine::Instantiate(original, parent, false);
  if (!copy) return nullptr;
  const engine::Vec3 from = original->transform()->position();
  // Places the copy on the original in world space, whatever parent it was given.
  copy->transform()->SetPosition(from);
  clone = copy;
  for (const std::string& path : displayList)
    if (engine::Transform* child = copy->transform()->Find(path))
      child->sceneObject()->SetActive(true);
  // Runs after displayList, so a path in both lists ends up hidden. Paths that are not found are
  // skipped.
  for (const std::string& path : hideList)
    if (engine::Transform* child = copy->transform()->Find(path))
      child->sceneObject()->SetActive(false);
  engine::Transform* t = copy->transform();
  // The pose must be read before the tweens start to change it.
  m_OriginalPosition = t->position();
  m_OriginalScale = t->localScale();
  m_OriginalAngle = t->localEulerAngles();
  const auto id = engine::TweenId::Text(TweenIdText());
  // The tween takes a displacement, not a destination: from (1,0,0) to (4,0,0) with offset (0,1,0)
  // it is (3,1,0), ending at (4,1,0).
  auto move = engine::Tweens::BlendMoveBy(t, worldPosition - from + offset, cloneDuration);
  move->SetId(id);
  if (callback) move->OnComplete(std::move(callback));
  engine::Tweens::Scale(t, scale, cloneDuration)->SetId(id);
  engine::Tweens::Rotate(t, angle, cloneDuration)->SetId(id);
  return copy;
}

void CloneObject::Remove(engine::Ref<engine::SceneObject> copy) {
  if (engine::SceneObject* o = copy.get()) engine::Destroy(o);
}

void CloneObject::DestroyClone(bool reverseBack, std::function<void()> callback) {
  const auto id = engine::TweenId::Text(TweenIdText());
  // The outward tweens must stop first, or they would pull against the return flight.
  engine::Tweens::Kill(id);
  engine::SceneObject* copy = clone.get();
  if (reverseBack && copy) {
    engine::Transform* t = copy->transform();
    engine::Ref<engine::SceneObject> held = copy;
    engine::Ref<CloneObject> self = this;
    auto move = engine::Tweens::Move(t, m_OriginalPosition, destroyDuration);
    move->SetId(id);
    move->OnComplete([held, self, callback = std::move(callback)] {
      Remove(held);
      // The component may be gone by now, or may have made a newer copy during the flight; the
      // comparison keeps that newer one from being forgotten.
      if (CloneObject* c = self.get(); c && c->clone == held) c->clone.reset();
      if (callback) callback();
    });
    engine::Tweens::Scale(t, m_OriginalScale, destroyDuration)->SetId(id);
    engine::Tweens::LocalRotate(t, m_OriginalAngle, destroyDuration)->SetId(id);
    return;
  }
  // Also reached when a reverse flight is asked for but no copy exists; the callback still runs.
  Remove(clone);
  clone.reset();
  if (callback) callback();
}

void RegisterCloneObjectType() {
  engine::Types::Register<CloneObject>("CloneObject")
      .Base<engine::Behaviour>()
      .Field("cloneDuration", &CloneObject::cloneDuration)
      .Field("destroyDuration", &CloneObject::destroyDuration)
      .Field("offset", &CloneObject::offset)
      .Field("scale", &CloneObject::scale)
      .Field("angle", &CloneObject::angle);
}

}  // namespace mossbay
