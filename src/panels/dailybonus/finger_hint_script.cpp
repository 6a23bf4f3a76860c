/*
 * Blinks a graphic on and off from one endless routine that OnStart launches. The setters only
 * change the flag, the position and the callbacks; the routine reads the flag and callbacks at the
 * top of each cycle. A target set just after a cycle has begun can therefore wait up to 1.666 + 3
 * = 4.666 seconds for its first showing.
 */
#include "src/panels/dailybonus/finger_hint_script.h"

#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace mossbay {

void FingerHintScript::SetGraphicShown(bool shown) {
  if (engine::Graphic* g = graphic.get()) g->sceneObject()->SetActive(shown);
}

void FingerHintScript::SetFingerClickTarget(engine::Transform* target, engine::Vec3 offset,
                                            std::function<void()> onHint,
                                            std::function<bool()> checker) {
  isShowFinger = true;
  if (target) transform()->SetPosition(target->position() + offset);
  onFingerHint = std::move(onHint);
  checkShouldShow = std::move(checker);
}

void FingerHintScript::HideFinger() {
  isShowFinger = false;
  SetGraphicShown(false);
}

engine::Routine FingerHintScript::ShowFingerHint(engine::Transform* target) {
  if (target) transform()->SetPosition(target->position());
  while (true) {
    // An empty checker counts as yes. The condition is tested once per cycle, so one that turns
    // false during a showing does not cut that showing short.
    const bool show = isShowFinger && (!checkShouldShow || checkShouldShow());
    SetGraphicShown(show);
    if (show && onFingerHint) onFingerHint();
    co_await engine::WaitSeconds(SHOWTIME);
    SetGraphicShown(false);
    co_await engine::WaitSeconds(HIDETIME);
  }
}

void FingerHintScript::OnStart() {
  StartRoutine(ShowFingerHint());
}

void RegisterFingerHintScriptType() {
  engine::Types::Register<FingerHintScript>("FingerHintScript")
      .Base<engine::Behaviour>()
      .Field("graphic", &FingerHintScript::graphic)
      .Field("isShowFinger", &FingerHintScript::isShowFinger);
}

}  // namespace mossbay
