// A toggle: a click flips it; its check graphic shows while it is on. In a toggle group at most
// one toggle is on, and unless the group allows switching off, a click on the one that is on
// keeps it on.
#pragma once

#include <vector>

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable, public PointerClickHandler {
 public:
  Ref<Graphic> graphic;  // the check mark
  UiEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  // Sets the value; listeners hear a change only when `notify` is on.
  void SetIsOn(bool on, bool notify = true);
  ToggleGroup* group() const { return group_.get(); }
  void SetGroup(ToggleGroup* group);

  void OnPointerClick(PointerEventData& e) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend void RegisterUiTypes();
  friend class ToggleGroup;
  void ShowCheck();
  bool isOn_ = false;
  Ref<ToggleGroup> group_;
};

class ToggleGroup : public Behaviour {
 public:
  bool allowSwitchOff = false;

  // Turns every other toggle of the group off.
  void NotifyToggleOn(Toggle* toggle, bool notify = true);
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  void SetAllTogglesOff(bool notify = true);
  // Without switching off, one toggle is on once the group has toggles.
  void EnsureValidState();
  const std::vector<Ref<Toggle>>& toggles() const { return toggles_; }

  void OnStart() override;

 private:
  friend class Toggle;
  void Register(Toggle* t);
  void Unregister(Toggle* t);
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
