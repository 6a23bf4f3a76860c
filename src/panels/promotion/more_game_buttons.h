// The big more-games button of the promotion page (and of the scripts), and the plain button
// that only picks its Chinese or English picture. The language is the promotion client's.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/image.h"
#include "src/services/promotion/promote_models.h"

namespace mossbay {

class MoreGameButtonScript : public engine::Behaviour {
 public:
  engine::Ref<engine::RawImage> zh, en;
  // Run by a click on the button (a button on the same object) or by the scripts.
  std::function<void()> OnClick;
  std::shared_ptr<engine::Texture> DefaultIcon;
  std::string DefaultURL;  // opened when the promotion page has no data
  std::shared_ptr<engine::AudioClip> clickSound, popupSound;

  // Shows the picture of the current language; the argument is not used.
  MoreGameButtonScript* Show(const std::function<void()>& onClickClose);
  // Deactivates the button's object.
  MoreGameButtonScript* Hide();
  void SetupUI(engine::RawImage*, const std::function<DisplayModel()>&,
               const std::function<void()>&) {}
  bool isChinese() const;
  engine::AudioSource* mAudioSource() const;

  void OnCreate() override;
};

class MoreGameBigButton : public engine::Behaviour {
 public:
  engine::Ref<engine::RawImage> zh, en;
  bool isChinese() const;
  void OnStart() override;
};

// Activates `zh` for Chinese, else `en`, and deactivates the other.
void ShowLanguagePicture(engine::RawImage* zh, engine::RawImage* en, bool chinese);

}  // namespace mossbay
