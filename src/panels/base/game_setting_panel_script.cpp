/*
 * Drives the settings page from a table of buttons. OnCreate walks the children of the content
 * object, matches their names against kButtons, stores each match in its field, labels it and
 * subscribes its tap. Show then stores the addresses and callbacks, sets the purchased badge and
 * starts the opening, so it relies on the buttons OnCreate has found. Taps on the table's buttons
 * go through OnButton, which gives the common feedback and then acts by kind on the values Show
 * stored.
 */
#include "src/panels/base/game_setting_panel_script.h"

#include <string_view>
#include <utility>

#include "engine/audio/audio_listener.h"
#include "engine/tween/tweens.h"
#include "src/bridge/ads/qz_utils_promote.h"
#include "src/bridge/audio/qz_sound2d.h"
#include "src/bridge/platform/qz_utils_device.h"
#include "src/foundation/i18n/i18n.h"
#include "src/foundation/ui/event_trigger_listener.h"
#include "src/panels/base/game_setting_manager.h"
#include "src/panels/base/panel_assets.h"

namespace mossbay {

namespace {

using Kind = GameSettingPanelScript::ButtonKind;
using Slot = engine::Ref<engine::Image> GameSettingPanelScript::*;

// The pointer to member lets one loop fill a different field for each row.
struct ButtonRow {
  std::string_view name;
  Slot field;
  std::string_view labelKey;
  Kind kind;
};

// The names must equal the object names in the templates; an object with no row here gets no
// action. A new button needs a row, a ButtonKind and a case in OnButton.
constexpr ButtonRow kButtons[] = {
    {"home", &GameSettingPanelScript::homeBtn, "HOME_NAME", Kind::Home},
    {"music", &GameSettingPanelScript::musicBtn, "MUSIC_NAME", Kind::Music},
    {"follow", &GameSettingPanelScript::followBtn, "FOLLOW_US", Kind::Follow},
    {"contactus", &GameSettingPanelScript::contactBtn, "CONTACT_US", Kind::Contact},
    {"store", &GameSettingPanelScript::storeBtn, "STORE_NAME", Kind::Store},
    {"rateus", &GameSettingPanelScript::rateUsBtn, "RATE_US", Kind::RateUs},
    {"forparents", &GameSettingPanelScript::forparentsBtn, "FOR_PARENTS", Kind::ForParents},
    {"userterms", &GameSettingPanelScript::usertermsBtn, "TERMS_USE", Kind::UserTerms},
    {"privacy", &GameSettingPanelScript::privacyBtn, "PRIVACY_POLICE", Kind::Privacy},
    {"show", &GameSettingPanelScript::showBtn, "SHOW_NAME", Kind::Show},
};

constexpr engine::Color kLabelColour{0.176f, 0.176f, 0.176f, 1.f};

// Null when the child or its image is missing, so callers check the result before use.
engine::Image* ImageOfChild(engine::SceneObject* parent, int index) {
  engine::SceneObject* child = panels::ChildAt(parent, index);
  return child ? child->GetComponent<engine::Image>() : nullptr;
}

}  // namespace

// Relies on the template's order: the root's second child is the content and its third the mask.
// Buttons inside the content are found by name, so their order is free.
void GameSettingPanelScript::OnCreate() {
  engine::SceneObject* root = sceneObject();
  if (engine::SceneObject* mask = panels::ChildAt(root, 2))
    maskLayer = dynamic_cast<engine::UiTransform*>(mask->transform());
  engine::SceneObject* content = panels::ChildAt(root, 1);
  if (content) container = dynamic_cast<engine::UiTransform*>(content->transform());
  // Keeps the panel's audio source from sounding by itself on creation.
  root->GetOrAddComponent<engine::AudioSource>()->SetPlayOnCreate(false);
  // With no content no button is found; storeBtn stays empty and Show then skips the badge.
  if (!content) {
    engine::Log::Warning("GameSettingPanelScript: the panel has no content", this);
    return;
  }
  const bool chinese = I18N::isChinese();
  engine::Ref<GameSettingPanelScript> self(this);
  for (int i = 0; i < content->transform()->childCount(); ++i) {
    engine::SceneObject* child = panels::ChildAt(content, i);
    engine::UiText* label = nullptr;
    // A button's second child is its label. It gets the bold font and colour here with its own
    // text kept; a table match below replaces just the text.
    if (engine::SceneObject* second = panels::ChildAt(child, 1)) {
      label = second->GetComponent<engine::UiText>();
      if (label) {
        panels::SetBoldText(label, label->text());
        label->SetColor(kLabelColour);
      }
    }
    const std::string& name = child->name();
    if (name == "closeBtn") {
      closeBtn = child->GetComponent<engine::Graphic>();
      // The close button has no row in the table and gets no tap handler here.
      continue;
    }
    for (const ButtonRow& row : kButtons) {
      if (row.name != name) continue;
      // For the object "rateus" this sets rateUsBtn.
      this->*row.field = child->GetComponent<engine::Image>();
      if (label) label->SetText(I18N::Get(row.labelKey));
      if (row.kind == Kind::Music) {
        // Icon and both sprites must be in place before ShowMusicState, which picks one of them
        // for the icon.
        musicIcon = ImageOfChild(child, 2);
        mMusicOn = panels::LoadBuiltinSprite("imgs/music_on");
        mMusicOff = panels::LoadBuiltinSprite("imgs/music_off");
        ShowMusicState();
      } else if (row.kind == Kind::Follow) {
        followIcon = ImageOfChild(child, 0);
        if (followIcon)
          followIcon->SetSprite(
              panels::LoadBuiltinSprite(chinese ? "imgs/tik_tok" : "imgs/facebook"));
      } else if (row.kind == Kind::Store && chinese) {
        // The store button is hidden in Chinese, even when the template has one.
        child->SetActive(false);
      }
      const Kind kind = row.kind;
      // The handler checks both references, since the panel or the button may be gone by the time
      // of a tap.
      engine::Ref<engine::SceneObject> button(child);
      ORVEL::MODULE::EventTriggerListener::Get(child)->OnClick.Subscribe(
          [self, kind, button](engine::SceneObject*, engine::PointerEventData*) {
            if (self && button) self->OnButton(kind, button.get());
          });
      break;
    }
  }
  if (storeBtn) {
    purchasedIcon = ImageOfChild(storeBtn->sceneObject(), 2);
    // Hidden until Show knows whether the purchase was made.
    if (purchasedIcon) purchasedIcon->sceneObject()->SetActive(false);
    ShowPurchasedBadge();
  }
}

// The badge's picture depends on the layout, which only Show knows: it is set again there.
void GameSettingPanelScript::ShowPurchasedBadge() {
  if (!purchasedIcon) return;
  // Landscape in Chinese gives imgs/purchased_l_zh, portrait in any other language
  // imgs/purchased_p_en.
  const std::string name = std::string("imgs/purchased_") + (mIsLandscape ? "l" : "p") + "_" +
                           (I18N::isChinese() ? "zh" : "en");
  purchasedIcon->SetSprite(panels::LoadBuiltinSprite(name));
  if (purchasedIcon->sprite()) purchasedIcon->SetNativeSize();
}

void GameSettingPanelScript::Show(bool isLandscape, engine::Canvas* renderCanvas, std::string appId,
                                  std::string followUrl, std::string contactUrl,
                                  std::string rateUrl, std::string forparentsUrl,
                                  std::string usertermsUrl, std::string privacyUrl,
                                  std::function<void()> onClickStore,
                                  std::function<void()> onClickHome, bool isPurchased,
                                  engine::Transform* tran) {
  // Set before ShowPurchasedBadge below, which builds the picture's name from it; in OnCreate the
  // badge still used the portrait default.
  mIsLandscape = isLandscape;
  mRenderCanvas = renderCanvas;
  mAppId = std::move(appId);
  mFollowUrl = std::move(followUrl);
  mContactUrl = std::move(contactUrl);
  mRateUsUrl = std::move(rateUrl);
  mForParentsUrl = std::move(forparentsUrl);
  mUserTermsUrl = std::move(usertermsUrl);
  mPrivacyUrl = std::move(privacyUrl);
  mOnClickStore = std::move(onClickStore);
  mOnClickHome = std::move(onClickHome);
  mIsPurchased = isPurchased;
  mOrigin = tran;
  if (storeBtn) {
    purchasedIcon = ImageOfChild(storeBtn->sceneObject(), 2);
    ShowPurchasedBadge();
    if (purchasedIcon) purchasedIcon->sceneObject()->SetActive(isPurchased);
  }
  StartRoutine(Open(tran));
}

void GameSettingPanelScript::ShowMusicState() {
  if (!musicIcon) return;
  // Only a volume of exactly 0 counts as off; 0.1 still shows the on symbol.
  musicIcon->SetSprite(engine::AudioListener::Volume() == 0 ? mMusicOff : mMusicOn);
}

void GameSettingPanelScript::OnButton(ButtonKind kind, engine::SceneObject* button) {
  // Taps during closing are dropped, so no action starts from a page on its way out.
  if (isClosing()) return;
  // Ends a shake still running from an earlier tap. Together with the reset to scale 1 below, this
  // keeps quick taps from starting a shake at a distorted size and leaving the button there.
  engine::Tweens::KillTarget(button);
  PlaySound("button");
  button->transform()->SetLocalScale(engine::Vec3(1));
  auto shake =
      engine::Tweens::ShakeScale(button->transform(), 0.2f, engine::Vec3(0.2f), 36, 0, true);
  // These two close the page once the shake completes, while their action in the switch below runs
  // at once. The reference is checked because the panel may be gone by then.
  if (kind == Kind::Store || kind == Kind::Show) {
    engine::Ref<GameSettingPanelScript> self(this);
    shake->OnComplete([self] {
      if (self) self->Close();
    });
  }
  switch (kind) {
    case Kind::Home:
      if (mOnClickHome) mOnClickHome();
      break;
    case Kind::Music:
      // Through the master mute, which is stored and which the end of an ad respects.
      QZSound2D::SetMute(engine::AudioListener::Volume() != 0);
      // Must follow SetMute, because it reads the volume back to choose the symbol.
      ShowMusicState();
      break;
    case Kind::Follow:
      QZUtils::OpenURL(mFollowUrl);
      break;
    case Kind::Contact:
      QZUtils::SendEMail(mContactUrl);
      break;
    case Kind::Store:
      if (mOnClickStore) mOnClickStore();
      break;
    case Kind::RateUs:
      QZUtils::PromptForRating("", "", mRateUsUrl, false);
      break;
    case Kind::ForParents:
      QZUtils::OpenURL(mForParentsUrl, true);
      break;
    case Kind::UserTerms:
      QZUtils::OpenURL(mUserTermsUrl, true);
      break;
    case Kind::Privacy:
      QZUtils::OpenURL(mPrivacyUrl, true);
      break;
    case Kind::Show:
      // The address is read at the tap, so a change made through SetAwardPageUrl reaches a page
      // that is already open.
      QZUtils::ShowAwardDialog(mAppId, GameSettingManager::AwardPageUrl());
      break;
  }
}

}  // namespace mossbay
