/*
 * Switches between a Chinese and an English picture by activating one object and deactivating the
 * other, and passes clicks on to a replaceable action. Both button classes take the language from
 * the promotion manager; one picks its picture whenever Show is called, the other once at its
 * start.
 */
#include "src/panels/promotion/more_game_buttons.h"

#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "src/services/promotion/promote_manager.h"

namespace mossbay {

namespace {
bool ManagerSaysChinese() {
  PromoteManager* manager = PromoteManager::Instance();
  // Without a manager the answer is false, which selects the English picture.
  return manager && manager->isChinese();
}
}  // namespace

void ShowLanguagePicture(engine::RawImage* zh, engine::RawImage* en, bool chinese) {
  if (zh) zh->sceneObject()->SetActive(chinese);
  if (en) en->sceneObject()->SetActive(!chinese);
}

MoreGameButtonScript* MoreGameButtonScript::Show(const std::function<void()>&) {
  // Only the pictures are switched. The button's own object is not activated, so after Hide the
  // caller must do that itself, as PromoteUIScript::OpenP1 does.
  ShowLanguagePicture(zh.get(), en.get(), isChinese());
  return this;
}

MoreGameButtonScript* MoreGameButtonScript::Hide() {
  sceneObject()->SetActive(false);
  return this;
}

bool MoreGameButtonScript::isChinese() const {
  return ManagerSaysChinese();
}

engine::AudioSource* MoreGameButtonScript::mAudioSource() const {
  return sceneObject()->GetComponent<engine::AudioSource>();
}

void MoreGameButtonScript::OnCreate() {
  if (auto* button = sceneObject()->GetComponent<engine::Button>()) {
    engine::Ref<MoreGameButtonScript> self(this);
    button->onClick.AddListener([self] {
      // A copy: the action may replace OnClick or destroy the button.
      MoreGameButtonScript* s = self.get();
      if (!s || !s->OnClick) return;
      std::function<void()> action = s->OnClick;
      action();
    });
  }
}

bool MoreGameBigButton::isChinese() const {
  return ManagerSaysChinese();
}

void MoreGameBigButton::OnStart() {
  ShowLanguagePicture(zh.get(), en.get(), isChinese());
}

}  // namespace mossbay
