/*
 * Gathers finger movement from a touch trigger and applies it to the object's transform in the
 * late update. The trigger's callbacks only write m_FingerData, keyed by pointer id; OnLateUpdate
 * reads it and clears the moved flags, so one movement is never applied twice. After Break() no
 * finger is recorded until the last tracked one has lifted.
 */
#include "src/interaction/touch/multi_finger_gesture.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/ui/pointer_event.h"

namespace mossbay {

using engine::Vec3;

int MultiFingerGesture::IdOf(const TouchEventData& d) {
  return d.pointerEventData ? d.pointerEventData->pointerId : TouchEventTrigger::kNoPointer;
}

// Takes over the trigger's began, moved and ended delegates, replacing whatever was assigned to
// them. The overlap flag must be on, or the trigger would drop the second finger of a pinch.
void MultiFingerGesture::OnCreate() {
  m_FingerData.clear();
  TouchEventTrigger* trigger = TouchEventTrigger::Get(sceneObject());
  if (!trigger) return;
  trigger->allowOverlapMultiFinger = true;
  engine::Ref<MultiFingerGesture> self(this);
  trigger->onTouchBegan = [self](engine::SceneObject*, TouchEventData d) {
    if (self) self->Began(d);
  };
  trigger->onTouchMoved = [self](engine::SceneObject*, TouchEventData d) {
    if (self) self->Moved(d);
  };
  trigger->onTouchEnded = [self](engine::SceneObject*, TouchEventData d) {
    if (self) self->Ended(d);
  };
}

void MultiFingerGesture::Began(const TouchEventData& d) {
  // Two fingers are already tracked, so this one is refused. The trigger made it the current
  // pointer just before this callback, so BreakMoveAndEnd silences its later events and it never
  // enters the map.
  if (m_FingerData.size() > 1) {
    if (TouchEventTrigger* t = d.trigger.get()) t->BreakMoveAndEnd();
    return;
  }
  if (m_HasBroken) return;
  m_FingerData[IdOf(d)] = {false, d.worldPosition, d.deltaInWorld};
}

void MultiFingerGesture::Moved(const TouchEventData& d) {
  if (m_HasBroken) return;
  m_FingerData[IdOf(d)] = {true, d.worldPosition, d.deltaInWorld};
}

void MultiFingerGesture::Ended(const TouchEventData& d) {
  // Erased even while broken, because only an empty map lifts the break.
  m_FingerData.erase(IdOf(d));
  if (m_FingerData.empty()) m_HasBroken = false;
}

// With a previous span of (1, 0) and a current one of (0, 2), the cosine is 0 and the cross
// product points along +z, which gives +90 degrees and a ratio of 2.
MultiFingerGesture::TwoFingerChange MultiFingerGesture::Measure(Vec3 prevA, Vec3 prevB, Vec3 curA,
                                                                Vec3 curB) {
  const Vec3 p = prevA - prevB, c = curA - curB;
  TwoFingerChange out;
  const float lp = glm::length(p), lc = glm::length(c);
  if (lp > 0 && lc > 0) {
    // Rounding can push the quotient just past 1, where acos would return NaN.
    const float cosine = glm::clamp(glm::dot(p, c) / (lp * lc), -1.f, 1.f);
    const float sign = glm::dot(glm::cross(p, c), Vec3(0, 0, 1)) < 0 ? -1.f : 1.f;
    out.angle = std::acos(cosine) * 180.f / static_cast<float>(M_PI) * sign;
  }
  out.ratio = lp == 0 ? 1.f : lc / lp;
  if (!std::isfinite(out.ratio) || out.ratio < 0) out.ratio = 1;
  if (!std::isfinite(out.angle)) out.angle = 0;
  return out;
}

void MultiFingerGesture::OnLateUpdate() {
  if (m_FingerData.size() >= 2) {
    Vec3 prev[2], cur[2];
    int moved = 0;
    // The map runs in ascending id order, so the two lowest ids that moved form the pair. Every
    // flag is cleared, also those of fingers left out of it.
    for (auto& [id, f] : m_FingerData) {
      if (f.moved && moved < 2) {
        // The trigger's delta runs from the last position to this one, so subtracting it restores
        // the earlier point.
        prev[moved] = f.position - f.delta;
        cur[moved] = f.position;
        ++moved;
      }
      f.moved = false;
    }
    if (moved < 2) return;
    const TwoFingerChange change = Measure(prev[0], prev[1], cur[0], cur[1]);
    engine::Transform* t = transform();
    if (rotateEnabled) {
      Vec3 euler = t->localEulerAngles();
      euler.z += change.angle;
      t->SetLocalEulerAngles(euler);
    }
    // The limits hold for each axis separately: with the default maximum, a scale of 4 and a ratio
    // of 3 give 12, which is held at 10.
    if (zoomEnabled) {
      // The clamp keeps a wild pinch (or a degenerate span) from blowing the scale up.
      t->SetLocalScale(glm::clamp(t->localScale() * change.ratio, minScale, maxScale));
    }
    if (onTransformChanged) onTransformChanged();
    return;
  }
  if (m_FingerData.size() == 1) {
    Finger& f = m_FingerData.begin()->second;
    if (!f.moved) return;
    if (moveEnabled) transform()->SetPosition(transform()->position() + f.delta);
    if (onTransformChanged) onTransformChanged();
    f.moved = false;
  }
}

}  // namespace mossbay

#include "engine/core/type_registry.h"

namespace mossbay {

void RegisterTouchTypes() {
  engine::Types::Register<TouchEventTrigger>("TouchEventTrigger")
      .Base<engine::Behaviour>()
      .Field("allowOverlapMultiFinger", &TouchEventTrigger::allowOverlapMultiFinger)
      .Field("dragOutSensitivity", &TouchEventTrigger::dragOutSensitivity);
  engine::Types::Register<MultiFingerGesture>("MultiFingerGesture")
      .Base<engine::Behaviour>()
      .Field("moveEnabled", &MultiFingerGesture::moveEnabled)
      .Field("rotateEnabled", &MultiFingerGesture::rotateEnabled)
      .Field("zoomEnabled", &MultiFingerGesture::zoomEnabled)
      .Field("minScale", &MultiFingerGesture::minScale)
      .Field("maxScale", &MultiFingerGesture::maxScale);
}

}  // namespace mossbay
