/*
 * Polls the pointer once a frame and moves a sprite through press, drag and release. A press on
 * the own collider sets m_isDown; the first later frame with the button still held runs BeginStep,
 * which caches the target's pose, lifts it and sets m_isDragging. DragStep then follows the
 * pointer, and ReleaseStep undoes the lift or hands over to ReturnEffect. The lift and sorting
 * flags outlive an abandoned drag, so a new one does not add the offsets twice. Events and
 * messages run foreign code, hence the handle checks after them.
 */
#include "src/interaction/drag/sprite_drag.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/message.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics2d/collider2d.h"
#include "engine/physics2d/physics2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tweens.h"
#include "src/interaction/pointer/input_tool.h"

namespace mossbay {

using engine::Vec2;
using engine::Vec3;

engine::Camera* SpriteDrag::Camera() {
  // A camera that has gone is replaced by the current main camera; callers stop their step when
  // there is none.
  if (!rayCastCamera.usable()) rayCastCamera = engine::Camera::Main();
  engine::Camera* cam = rayCastCamera.get();
  if (!cam) engine::Log::Warning("SpriteDrag: no camera to follow the pointer", sceneObject());
  return cam;
}

void SpriteDrag::OnStart() {
  // The order matters: triggerPos falls back to the target settled here, and the empty drag layer
  // to the layer name read below.
  if (!dragTarget.usable()) dragTarget = transform();
  if (!triggerPos.usable()) triggerPos = dragTarget;
  if (!rayCastCamera.usable()) rayCastCamera = engine::Camera::Main();
  engine::Transform* t = dragTarget.get();
  m_defaultPosition = t->position();
  m_defaultScale = t->localScale();
  m_defaultRotation = t->localEulerAngles();
  if (auto* r = t->sceneObject()->GetComponentInChildren<engine::SpriteRenderer>(true))
    m_sortLayerName = r->sortingLayerName();
  if (dragSortLayerName.empty()) dragSortLayerName = m_sortLayerName;
}

void SpriteDrag::OnEnable() {
  m_isDown = m_isDragging = false;
}
// Only the press is dropped. The lift and sorting flags stay, as the target is still lifted.
void SpriteDrag::OnDisable() {
  m_isDown = m_isDragging = false;
}

void SpriteDrag::SetCanDrag(bool can) {
  m_canDrag = can;
  if (!can) m_isDown = m_isDragging = false;
}

Vec3 SpriteDrag::orginToTriggerOffset() const {
  if (!dragTarget.usable() || !triggerPos.usable()) return Vec3(0);
  return dragTarget->position() - triggerPos->position();
}

void SpriteDrag::SetDefaultPosition() {
  if (dragTarget.usable()) dragTarget->SetPosition(m_defaultPosition);
}
void SpriteDrag::SetDefaultRotation() {
  if (dragTarget.usable()) dragTarget->SetLocalEulerAngles(m_defaultRotation);
}
void SpriteDrag::SetDefaultScale() {
  if (dragTarget.usable()) dragTarget->SetLocalScale(m_defaultScale);
}

void SpriteDrag::OnUpdate() {
  if (!dragTarget.usable()) {
    m_isDown = m_isDragging = false;
    return;
  }
  // A second finger pauses the polling, but a release still ends the press.
  const bool oneTouch = engine::Input::TouchCount() <= 1;
  // Tested before the held button, so the frame of the press only records it and the drag starts a
  // frame later at the earliest.
  if (engine::Input::GetMouseButtonDown(0)) {
    if (oneTouch) TryPress();
  } else if (m_isDown) {
    if (engine::Input::GetMouseButton(0)) {
      if (oneTouch) DragStep();
    } else {
      ReleaseStep();
    }
  }
}

void SpriteDrag::OnFocus(bool focused) {
  // The button may come up while the window has no focus, where polling could miss it, so a
  // running drag is released now. A press that is not yet a drag is kept.
  if (!focused && m_isDown && m_isDragging && m_canDrag) ReleaseStep();
}

void SpriteDrag::TryPress() {
  if (m_isDown || InputTool::isOnUI()) return;
  if (dragCheckTGUI && InputTool::CheckMouseOnUI()) return;
  engine::Camera* cam = Camera();
  if (!cam) return;
  const Vec2 mouse = engine::Input::MousePosition();
  const Vec3 world = cam->ScreenToWorldPoint(Vec3(mouse, 0));
  // A ray of zero length tests the single point under the pointer; the world point's z is dropped.
  for (const auto& hit : engine::Physics2D::RaycastAll(Vec2(world), Vec2(0), 0, dragRayCastMask)) {
    if (hit.collider->sceneObject() == sceneObject()) {
      m_isDown = true;
      m_downTime = static_cast<float>(engine::Time::RealtimeSinceStartup());
      m_mousePressPosition = Vec3(mouse, 0);
      return;
    }
    // Reached when the hit belongs to another object: with dragIgnoreTop that first hit blocks the
    // press, without it the search goes on through the rest.
    if (dragIgnoreTop) return;
  }
}

void SpriteDrag::DragStep() {
  if (!m_isDragging) BeginStep();
  // BeginStep may have refused, or one of its handlers may have ended the drag.
  if (!m_isDragging || !dragTarget.usable()) return;
  engine::Camera* cam = Camera();
  if (!cam) return;
  // Grows per frame, not per second: BeginStep sets 0.3, the first step closes 31% of the gap, and
  // after about 70 steps the target sits on the pointer.
  if (m_dragMoveDamp < 1) m_dragMoveDamp += 0.01f;
  engine::Transform* t = dragTarget.get();
  m_screenPosition = cam->WorldToScreenPoint(t->position());
  // Unprojecting at the target's own screen depth keeps the target from drifting toward or away
  // from the camera.
  const Vec3 pointer =
      cam->ScreenToWorldPoint(Vec3(engine::Input::MousePosition(), m_screenPosition.z));
  // A target at x 5 grabbed at x 4 keeps an offset of 1, so a pointer at x 7 sends it to x 8. With
  // isDragOriginPoint the place of the grab does not count.
  m_currentPosition = pointer + (isDragOriginPoint ? Vec3(dragOffset, 0) : m_dragOffset);
  t->SetPosition(glm::mix(t->position(), m_currentPosition, std::clamp(m_dragMoveDamp, 0.f, 1.f)));
  if (sendHoverEvent) SendProbe(onHoverMethodName, false);
  Raise(OnDragAction);
}

void SpriteDrag::BeginStep() {
  if (!enabled() || !m_isDown) return;
  // A refusal leaves m_isDown set, so the check is asked again each frame while the button is
  // held.
  if (DragValidCheckEvent && !DragValidCheckEvent()) {
    m_canDrag = false;
    return;
  }
  engine::Ref<SpriteDrag> self(this);
  Raise(OnPrevBeginDragAction);
  // The handler may have destroyed the component or the target, or called SetCanDrag(false), which
  // clears m_isDown.
  if (!self.usable() || !dragTarget.usable() || !m_isDown) return;
  engine::Camera* cam = Camera();
  if (!cam) return;
  engine::Transform* t = dragTarget.get();
  m_dragMoveDamp = 0.3f;
  m_isDragging = m_canDrag = true;
  // A tween still running from an earlier release would keep writing to the transform against the
  // drag.
  engine::Tweens::KillTarget(t->sceneObject());
  // A drag abandoned while lifted is lifted still: its home lies below.
  m_cachePosition = t->position() - (m_lifted ? Vec3(0, 0, dragOffsetZ) : Vec3(0));
  m_cacheScale = t->localScale();
  m_cacheRotation = t->localEulerAngles();
  if (dragChangeScale != 1) engine::Tweens::Scale(t, m_cacheScale * dragChangeScale, 0.25f);
  if (dragChangeRotate != 0)
    engine::Tweens::LocalRotate(t, m_cacheRotation + Vec3(0, 0, dragChangeRotate), 0.4f);
  // Comes after the caching, so the cached position is the unlifted one, and before the grab
  // offset, which is measured at the lifted depth.
  Lift();
  m_currentPosition = m_cachePosition;
  m_dragOffset = Vec3(0);
  m_screenPosition = cam->WorldToScreenPoint(t->position());
  if (!isDragOriginPoint) {
    m_dragOffset = t->position() - cam->ScreenToWorldPoint(
                                       Vec3(engine::Input::MousePosition(), m_screenPosition.z));
  }
  Raise(OnBeginDragAction);
}

// Lift and sorting have separate flags because they can end apart: ReturnEffect clears m_lifted at
// once, while TweenPosition restores the sorting only when it completes.
void SpriteDrag::Lift() {
  engine::Transform* t = dragTarget.get();
  if (!m_lifted) {
    t->SetPosition(t->position() + Vec3(0, 0, dragOffsetZ));
    m_lifted = true;
  }
  if (m_sortingChanged) return;
  m_sorted.clear();
  for (auto* r : t->sceneObject()->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
    r->SetSortingLayerName(dragSortLayerName);
    // Adding, not setting, keeps the renderers' order among themselves: 2 and 3 become 102 and 103
    // with a change of 100.
    r->SetSortingOrder(r->sortingOrder() + dragChangeOrder);
    m_sorted.emplace_back(r);
  }
  m_sortingChanged = true;
}

void SpriteDrag::RestoreSorting() {
  if (!m_sortingChanged) return;
  for (auto& r : m_sorted) {
    if (!r.usable()) continue;
    r->SetSortingLayerName(m_sortLayerName);
    // Undone by subtraction, so dragChangeOrder must not change between Lift and this call.
    r->SetSortingOrder(r->sortingOrder() - dragChangeOrder);
  }
  m_sorted.clear();
  m_sortingChanged = false;
}

void SpriteDrag::ReleaseStep() {
  // Cleared first, so a press that never became a drag ends here without an event.
  m_isDown = false;
  if (!enabled() || !m_isDragging) return;
  m_isDragging = false;
  engine::Ref<SpriteDrag> self(this);
  if (dragTarget.usable()) {
    engine::Transform* t = dragTarget.get();
    // The lift's tweens may still run after a short drag and would fight the ones started below.
    engine::Tweens::KillTarget(t->sceneObject());
    // Back to the cached scale whenever the drag changed it (a factor of 0 included).
    if (dragChangeScale != 1) engine::Tweens::Scale(t, m_cacheScale, 0.25f);
    if (dragChangeRotate != 0) engine::Tweens::LocalRotate(t, m_cacheRotation, 0.25f);
    if (releaseAutoBack) {
      ReturnEffect();
    } else {
      // Only z is taken back; x and y stay where the pointer left them.
      if (m_lifted) t->SetPosition(t->position() - Vec3(0, 0, dragOffsetZ));
      m_lifted = false;
      RestoreSorting();
    }
  }
  // A destroying return effect takes the object at the end of the frame; the step goes on.
  if (!self.get()) return;
  if (sendHoverEvent && dragTarget.get()) SendProbe(onDropMethodName, true);
  // A drop handler may have destroyed this component.
  if (self.get()) Raise(OnEndDragAction);
}

std::vector<engine::Collider2D*> SpriteDrag::Probe() const {
  if (!triggerPos.usable()) return {};
  engine::Transform* at = triggerPos.get();
  const Vec2 centre(at->position());
  std::vector<engine::Collider2D*> found;
  switch (triggerType) {
    case TriggerType::Circle:
      found = engine::Physics2D::OverlapCircleAll(centre, triggerRadius, dropRayCastMask);
      break;
    case TriggerType::Range: {
      const engine::Quat q = at->rotation();
      // triggerRange holds half extents: around (2, 3) without rotation, a range of (0.5, 0.5)
      // gives the corners (1.5, 3.5) and (2.5, 2.5).
      const Vec2 a = centre + Vec2(q * Vec3(-triggerRange.x, triggerRange.y, 0));
      const Vec2 b = centre + Vec2(q * Vec3(triggerRange.x, -triggerRange.y, 0));
      found = engine::Physics2D::OverlapAreaAll(a, b, dropRayCastMask);
      break;
    }
    default:
      found = engine::Physics2D::OverlapPointAll(centre, dropRayCastMask);
      break;
  }
  // 2D physics takes no account of z, so colliders outside -100 to 100 are dropped by hand; the
  // bounds themselves pass.
  std::erase_if(found, [](engine::Collider2D* c) {
    const float z = c->transform()->position().z;
    return z < -100 || z > 100;
  });
  return found;
}

void SpriteDrag::SendProbe(const std::string& message, bool drop) {
  const std::vector<engine::Collider2D*> found = Probe();
  engine::SceneObject* own = sceneObject();
  if (found.empty()) {
    // Sent on every hover probe that finds nothing, not just on leaving; a drop on nothing sends
    // no message.
    if (!drop) engine::Send(own, onHoverOutMethodName);
    return;
  }
  auto list = std::make_shared<Collider2DList>();
  // Held as handles, since a receiver may destroy colliders that come later in the list.
  for (auto* c : found) list->colliders.emplace_back(c);
  engine::Ref<SpriteDrag> self(this);
  const engine::MessageArg target =
      engine::Ref<engine::Object>(dragTarget.get() ? dragTarget->sceneObject() : nullptr);
  for (const auto& c : list->colliders) {
    if (!c.usable()) continue;
    engine::SceneObject* o = c->sceneObject();
    // The others receive the dragged object, whereas the own object receives the list of colliders
    // at the end.
    if (o != own) engine::Send(o, message, target);
    if (dropIgnoreBottom) break;
  }
  // The list is complete even when dropIgnoreBottom ended the loop at the first usable collider.
  if (self.get()) engine::Send(own, message, engine::Ref<engine::Object>(list.get()));
}

}  // namespace mossbay
