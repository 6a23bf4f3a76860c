// The parents' settings page: a pop-up whose buttons (home, music, follow, contact, store,
// rating, award page, parents' information, terms, privacy and close) are found by their object
// names in the template, labelled in the current language and wired to their actions. Which
// buttons exist is decided by the template the manager picks.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/assets/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "src/panels/base/base_panel.h"

namespace mossbay {

class GameSettingPanelScript : public BasePanel {
 public:
  // What a button does after the common tap step.
  enum class ButtonKind {
    Home,
    Music,
    Follow,
    Contact,
    Store,
    RateUs,
    ForParents,
    UserTerms,
    Privacy,
    Show
  };

  engine::Ref<engine::Image> homeBtn, musicBtn, followBtn, contactBtn, storeBtn, rateUsBtn,
      forparentsBtn, usertermsBtn, privacyBtn, showBtn;
  engine::Ref<engine::Image> musicIcon;      // third child of the music button
  engine::Ref<engine::Image> followIcon;     // first child of the follow button
  engine::Ref<engine::Image> purchasedIcon;  // third child of the store button
  std::shared_ptr<engine::Sprite> mMusicOn, mMusicOff;
  std::string mAppId;
  std::string mFollowUrl, mContactUrl, mRateUsUrl, mForParentsUrl, mUserTermsUrl, mPrivacyUrl;
  std::function<void()> mOnClickStore, mOnClickHome;
  bool mIsLandscape = false;
  bool mIsPurchased = false;
  engine::Ref<engine::Canvas> mRenderCanvas;

  // Stores the arguments, shows the purchased badge and opens the panel from `tran`.
  void Show(bool isLandscape, engine::Canvas* renderCanvas, std::string appId,
            std::string followUrl, std::string contactUrl, std::string rateUrl,
            std::string forparentsUrl, std::string usertermsUrl, std::string privacyUrl,
            std::function<void()> onClickStore, std::function<void()> onClickHome, bool isPurchased,
            engine::Transform* tran);

  // The music symbol for the current global volume.
  void ShowMusicState();

  // Finds and wires the buttons of the template (the panel's creation step).
  void OnCreate() override;

 private:
  void OnButton(ButtonKind kind, engine::SceneObject* button);
  void ShowPurchasedBadge();
};

}  // namespace mossbay
