// Language-dependent children: SwitchObjectByLanguage shows the direct children meant for the
// current language (names ending in "@cn" or "@en") and hides every other one; SwitchPanels
// flips between a menu and a panel with the toggle on its own object. Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace mossbay {

class SwitchObjectByLanguage : public engine::Behaviour {
 public:
  // "chinese", "english" or another lower-case language name. On the device the setting
  // record's language takes the channel's language first.
  static std::string GetLanguage();
  // The direct child name + "@cn" (Chinese) or name + "@en"; null when there is none.
  engine::SceneObject* GetTargetLanguageObject(std::string_view name) const;

  void OnCreate() override;
};

class SwitchPanels : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> Menu;
  engine::Ref<engine::SceneObject> Panel;

  void OnToggleClick(bool isOn);
  void OnCreate() override;
};

void RegisterLanguageSwitchTypes();

}  // namespace mossbay
