/*
 * Chooses between the Chinese and English children of an object by the suffix of their names, and
 * swaps a menu with a panel when a toggle changes. GetLanguage serves both the switch at creation
 * and the lookup by name, and works the language out afresh on each call. The children are
 * switched once, in OnCreate, so a later change of language leaves them as they are.
 */
#include "src/interaction/switch_object_by_language.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/ui/toggle.h"
#include "src/bridge/platform/qz_channel_utils.h"
#include "src/foundation/settings/setting_reader.h"

namespace mossbay {

namespace {

bool IsChineseLanguage(int language) {
  using L = engine::SystemLanguage;
  return language == static_cast<int>(L::Chinese) ||
         language == static_cast<int>(L::ChineseSimplified) ||
         language == static_cast<int>(L::ChineseTraditional);
}

// Reads the number as a SystemLanguage value; GetLanguage passes the channel's number here, and
// one outside the four cases gives "unknown".
std::string LowerName(int language) {
  switch (static_cast<engine::SystemLanguage>(language)) {
    case engine::SystemLanguage::Chinese:
      return "chinese";
    case engine::SystemLanguage::English:
      return "english";
    case engine::SystemLanguage::ChineseSimplified:
      return "chinesesimplified";
    case engine::SystemLanguage::ChineseTraditional:
      return "chinesetraditional";
  }
  return "unknown";
}

bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

std::string SwitchObjectByLanguage::GetLanguage() {
  std::string language =
      IsChineseLanguage(engine::Application::SystemLanguage()) ? "chinese" : "english";
  if (engine::Application::Platform() != "Android") return language;
  const int channel = static_cast<int>(QZChannelUtils::GetLanguageByChannel());
  // On Android, asking for the language also writes it to the settings asset. Without an asset the
  // name is still returned.
  if (const std::shared_ptr<SettingAsset> setting = SettingReader::Asset()) {
    setting->Language = channel;
  }
  return LowerName(channel);
}

engine::SceneObject* SwitchObjectByLanguage::GetTargetLanguageObject(std::string_view name) const {
  // Only the exact result "chinese" selects "@cn". With it "title" becomes "title@cn", and the
  // first child with that full name is returned.
  const std::string wanted = std::string(name) + (GetLanguage() == "chinese" ? "@cn" : "@en");
  for (engine::Transform* child : transform()->children()) {
    if (child->sceneObject() && child->sceneObject()->name() == wanted) {
      return child->sceneObject();
    }
  }
  return nullptr;
}

void SwitchObjectByLanguage::OnCreate() {
  const std::string_view suffix = GetLanguage() == "chinese" ? "@cn" : "@en";
  for (engine::Transform* child : transform()->children()) {
    if (engine::SceneObject* o = child->sceneObject()) o->SetActive(EndsWith(o->name(), suffix));
  }
}

// Menu and Panel get opposite states; an unset one is skipped and the other still switches.
void SwitchPanels::OnToggleClick(bool isOn) {
  if (engine::SceneObject* m = Menu.get()) m->SetActive(isOn);
  if (engine::SceneObject* p = Panel.get()) p->SetActive(!isOn);
}

void SwitchPanels::OnCreate() {
  auto* toggle = sceneObject()->GetComponent<engine::Toggle>();
  if (!toggle) {
    engine::Log::Warning("SwitchPanels: no toggle on its object", this);
    return;
  }
  // The listener can outlast this component, so it holds a Ref and looks it up on each call
  // instead of capturing this.
  const engine::Ref<SwitchPanels> self(this);
  toggle->onValueChanged.AddListener([self](bool isOn) {
    if (SwitchPanels* s = self.get()) s->OnToggleClick(isOn);
  });
}

void RegisterLanguageSwitchTypes() {
  engine::Types::Register<SwitchObjectByLanguage>("SwitchObjectByLanguage")
      .Base<engine::Behaviour>();
  engine::Types::Register<SwitchPanels>("SwitchPanels").Base<engine::Behaviour>();
}

}  // namespace mossbay
