// The pointing finger of the daily bonus: shown for a while and hidden for a while, over and
// over, while it has a target and its condition (if any) holds.
#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"

namespace mossbay {

class FingerHintScript : public engine::Behaviour {
 public:
  static constexpr double SHOWTIME = 1.666;
  static constexpr double HIDETIME = 3;

  engine::Ref<engine::Graphic> graphic;  // the finger (a skeleton may sit on its object)
  bool isShowFinger = false;
  std::function<void()> onFingerHint;
  std::function<bool()> checkShouldShow;

  // Points at `target` plus `offset` (world units) from the next showing on.
  void SetFingerClickTarget(engine::Transform* target, engine::Vec3 offset,
                            std::function<void()> onHint = {}, std::function<bool()> checker = {});
  void HideFinger();
  // Runs for the component's life; started before the first frame.
  engine::Routine ShowFingerHint(engine::Transform* target = nullptr);

  void OnStart() override;

 private:
  void SetGraphicShown(bool shown);
};

void RegisterFingerHintScriptType();

}  // namespace mossbay
