/*
 * Flips a toggle on a click and keeps its group in step. SetIsOn may refuse; otherwise it stores
 * the state, shows it, has the group turn the others off and tells its own listeners last. Toggles
 * join the group's list in OnEnable or SetGroup and leave it in OnDisable.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

namespace engine {

void Toggle::ShowCheck() {
  if (Graphic* g = graphic.get()) {
    Color t = g->tint();
    t.a = isOn_ ? 1.f : 0.f;
    g->SetTint(t);
  }
}

void Toggle::SetIsOn(bool on, bool notify) {
  if (on == isOn_) return;
  // In a group that must keep one on, the one that is on stays on.
  if (!on && group_ && group_->IsActiveAndEnabled() && !group_->allowSwitchOff &&
      IsActiveAndEnabled()) {
    bool othersOn = false;
    for (Toggle* t : group_->ActiveToggles()) othersOn = othersOn || t != this;
    if (!othersOn) return;
  }
  isOn_ = on;
  ShowCheck();
  // isOn_ is already set here, and the others' listeners hear false before this toggle's hear
  // true.
  if (on && group_ && IsActiveAndEnabled()) group_->NotifyToggleOn(this, notify);
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::SetGroup(ToggleGroup* group) {
  if (group_.get() == group) return;
  if (group_) group_->Unregister(this);
  group_ = group;
  // An inactive toggle only remembers its group; OnEnable registers it later.
  if (group_ && IsActiveAndEnabled()) {
    group_->Register(this);
    if (isOn_) group_->NotifyToggleOn(this);
  }
}

void Toggle::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerButton::Left || !IsActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (group_) group_->Register(this);
  ShowCheck();
}

void Toggle::OnDisable() {
  Selectable::OnDisable();
  if (group_) group_->Unregister(this);
}

void Toggle::OnDestroy() {
  if (group_) group_->Unregister(this);
}

void ToggleGroup::Register(Toggle* t) {
  for (const auto& r : toggles_)
    if (r.get() == t) return;
  toggles_.emplace_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
  std::erase_if(toggles_, [t](const Ref<Toggle>& r) { return !r || r.get() == t; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool notify) {
  // Looping over a copy lets a listener disable a toggle, which changes toggles_. isOn_ is written
  // directly below, so SetIsOn's refusal does not apply.
  const auto copy = toggles_;
  for (const auto& r : copy) {
    Toggle* t = r.get();
    if (!t || t == toggle || !t->isOn()) continue;
    t->isOn_ = false;
    t->ShowCheck();
    if (notify) t->onValueChanged.Invoke(false);
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  return !ActiveToggles().empty();
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (const auto& r : toggles_)
    if (r && r->isOn()) out.push_back(r.get());
  return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  const bool saved = allowSwitchOff;
  // Otherwise SetIsOn would refuse to turn off the last toggle that is on.
  allowSwitchOff = true;
  const auto copy = toggles_;
  for (const auto& r : copy)
    if (r) r->SetIsOn(false, notify);
  allowSwitchOff = saved;
}

void ToggleGroup::EnsureValidState() {
  // Empty references go first, since front() is dereferenced below. Register does not look at
  // isOn_, so several toggles may be on by now; the earliest registered of them stays on.
  std::erase_if(toggles_, [](const Ref<Toggle>& r) { return !r; });
  if (!allowSwitchOff && !AnyTogglesOn() && !toggles_.empty()) toggles_.front()->SetIsOn(true);
  // Only one on.
  const auto on = ActiveToggles();
  if (on.size() > 1) NotifyToggleOn(on.front());
}

void ToggleGroup::OnStart() {
  EnsureValidState();
}

}  // namespace engine
