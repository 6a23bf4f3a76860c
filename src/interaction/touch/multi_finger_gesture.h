// Turns the fingers on a touch trigger into moves (one finger), and rotation about the view axis
// plus a clamped pinch scale (two fingers) of its own transform, once per frame.
#pragma once

#include <functional>
#include <map>

#include "engine/core/component.h"
#include "src/interaction/touch/touch_event_trigger.h"

namespace mossbay {

using MultiFingerGestureDelegate = std::function<void()>;

class MultiFingerGesture : public engine::Behaviour {
 public:
  bool moveEnabled = true;
  bool rotateEnabled = true;
  bool zoomEnabled = true;
  engine::Vec3 minScale{0.1f};
  engine::Vec3 maxScale{10.f};
  MultiFingerGestureDelegate onTransformChanged;

  struct Finger {
    bool moved = false;
    engine::Vec3 position{0};
    engine::Vec3 delta{0};
  };

  void Break() { m_HasBroken = true; }

  // What two fingers did between their previous and current positions: degrees about +z and
  // the span's ratio (1 when the previous span is zero, and never infinite or negative).
  struct TwoFingerChange {
    float angle = 0;
    float ratio = 1;
  };
  static TwoFingerChange Measure(engine::Vec3 prevA, engine::Vec3 prevB, engine::Vec3 curA,
                                 engine::Vec3 curB);

  void OnCreate() override;
  void OnLateUpdate() override;

  const std::map<int, Finger>& fingers() const { return m_FingerData; }

 private:
  void Began(const TouchEventData& d);
  void Moved(const TouchEventData& d);
  void Ended(const TouchEventData& d);
  static int IdOf(const TouchEventData& d);

  std::map<int, Finger> m_FingerData;
  bool m_HasBroken = false;
};

}  // namespace mossbay
