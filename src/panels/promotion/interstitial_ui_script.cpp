/*
 * Builds a promotion picture panel from a template, slides it up into place and slides it down
 * again on closing. Create does the checks, the layout and the show report, while OnCreate wires
 * the close button and raises the static flag that makes a second Create return null. Closing
 * lowers that flag once the panel has left, and OnDestroy does so for a panel that went another
 * way. The getter and the flag sit in one static record shared by all panels.
 */
#include "src/panels/promotion/interstitial_ui_script.h"

#include "engine/assets/resources.h"
#include "engine/core/document.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/input/screen.h"
#include "engine/tween/tweens.h"
#include "src/panels/promotion/more_game_c.h"
#include "src/panels/promotion/tween_wait.h"
#include "src/services/promotion/promote_manager.h"

namespace mossbay {

namespace {
struct Statics {
  InterstitialUIScript::Getter getter;
  bool opened = false;
};
Statics& S() {
  return engine::StaticReset::Hold([] { return Statics{}; });
}
}  // namespace

InterstitialUIScript::Getter& InterstitialUIScript::getInterstitial() {
  return S().getter;
}
bool& InterstitialUIScript::isOpened() {
  return S().opened;
}

void InterstitialUIScript::OnCreate() {
  isOpened() = true;
  opened_ = true;
  if (engine::Button* button = close.get()) {
    button->onClick.RemoveAllListeners();
    engine::Ref<InterstitialUIScript> self(this);
    button->onClick.AddListener([self] {
      if (InterstitialUIScript* s = self.get()) s->StartRoutine(s->Closing());
    });
  }
}

// A panel destroyed by other means (a scene change) must not keep every later one shut out.
void InterstitialUIScript::OnDestroy() {
  // The slides work on this transform, so they are stopped before it goes away.
  engine::Tweens::KillTarget(transform());
  // Only a panel that still holds the flag may lower it. Closing gives it up before the object is
  // destroyed, and by then a newer panel may have raised it again.
  if (opened_) isOpened() = false;
  opened_ = false;
}

engine::Routine InterstitialUIScript::Closing() {
  auto* t = static_cast<engine::UiTransform*>(transform());
  auto move = engine::Tweens::AnchorMove(t, t->anchoredPosition() - engine::Vec2(0, kSlide), 0.5f);
  move->SetEase(engine::Ease::InCubic);
  co_await TweenFinished(move);
  // Lowered only after the slide has finished, so Create refuses a new panel while this one is
  // still leaving.
  isOpened() = false;
  opened_ = false;
  engine::Destroy(sceneObject());
}

InterstitialUIScript* InterstitialUIScript::Create(Getter getter,
                                                   std::function<void()> onClickDownload,
                                                   engine::UiTransform* mask,
                                                   engine::UiTransform* safeArea, bool isChinese) {
  // The getter is stored before the checks, so it replaces the earlier one even when this call
  // returns null because a panel is open.
  getInterstitial() = std::move(getter);
  if (!getInterstitial() || isOpened()) return nullptr;
  // Asked once and kept, so the picture on the panel and the report at the end describe the same
  // app.
  std::optional<DisplayModel> model = getInterstitial()();
  if (!model || !model->interstitial) return nullptr;
  const std::shared_ptr<engine::Texture> picture = model->interstitial;
  auto tmpl = engine::Resources::Load<engine::Template>("InterstitialPanel");
  if (!tmpl) {
    engine::Log::Error("Promotion interstitial: no template InterstitialPanel");
    return nullptr;
  }
  if (!safeArea) {
    engine::Log::Error("Promotion interstitial: no safe area reference");
    return nullptr;
  }
  // The mask is on from here, so the failure branch below has to turn it off again; on success the
  // end of the slide-in does that.
  if (mask) mask->sceneObject()->SetActive(true);
  engine::SceneObject* made = engine::Instantiate(*tmpl, safeArea);
  InterstitialUIScript* panel = made ? made->GetComponent<InterstitialUIScript>() : nullptr;
  if (!panel) {
    engine::Log::Error("Promotion interstitial: InterstitialPanel has no InterstitialUIScript");
    if (made) engine::Destroy(made);
    if (mask) mask->sceneObject()->SetActive(false);
    return nullptr;
  }
  if (engine::RawImage* img = panel->image.get()) img->SetTexture(picture);
  if (engine::RawImage* zh = panel->button_zh.get()) zh->sceneObject()->SetActive(isChinese);
  if (engine::RawImage* en = panel->button_en.get()) en->sceneObject()->SetActive(!isChinese);
  if (engine::Button* button = panel->download.get()) {
    button->onClick.RemoveAllListeners();
    if (onClickDownload) button->onClick.AddListener(onClickDownload);
  }

  auto* t = static_cast<engine::UiTransform*>(made->transform());
  t->SetLocalScale(engine::Vec3(1));
  t->SetLocalPosition(engine::Vec3(0));
  // At least 1, so the ratios below cannot divide by zero.
  const float pw = static_cast<float>(std::max(1, picture->width()));
  const float ph = static_cast<float>(std::max(1, picture->height()));
  const engine::Rect area = safeArea->rect();
  float pictureHeight = 0;
  if (engine::Screen::Width() > engine::Screen::Height()) {
    t->SetAnchorMin({0, 0.5f});
    t->SetAnchorMax({1, 0.5f});
    t->SetSizeDelta({-2 * kLandscapeInset, 0});
    // In landscape the insets fix the width and the height follows from it. A safe area 1040 wide
    // leaves 1000 for the picture, so a 1000 by 500 texture is 500 high and the panel is 575 high
    // with the footer.
    const float width = area.width - 2 * kLandscapeInset;
    pictureHeight = width * ph / pw;
    t->SetSizeWithCurrentAnchors(1, pictureHeight + kFooter);
  } else {
    t->SetAnchorMin({0.5f, 0});
    t->SetAnchorMax({0.5f, 1});
    t->SetSizeDelta({0, -2 * kPortraitInset});
    // In portrait the height is fixed and the width follows from it. A safe area 1155 high leaves
    // 1155 - 80 - 75 = 1000 for the picture, so a 500 by 1000 texture makes the panel 500 wide.
    pictureHeight = area.height - 2 * kPortraitInset - kFooter;
    t->SetSizeWithCurrentAnchors(0, pictureHeight * pw / ph);
  }
  if (engine::RawImage* img = panel->image.get()) {
    // The picture hangs from the panel's top edge and stretches across its width, which leaves the
    // footer free beneath it.
    auto* it = img->uiTransform();
    it->SetAnchorMin({0, 1});
    it->SetAnchorMax({1, 1});
    it->SetPivot({0.5f, 1});
    it->SetSizeDelta({0, pictureHeight});
    it->SetAnchoredPosition({0, 0});
  }
  if (engine::Button* button = panel->download.get())
    static_cast<engine::UiTransform*>(button->transform())->SetAnchoredPosition({0, -10});
  t->SetAnchoredPosition({0, -kSlide});
  // The mask could be destroyed while the panel slides, so the callback looks it up through a Ref.
  engine::Ref<engine::UiTransform> maskRef(mask);
  auto move = engine::Tweens::AnchorMove(t, {0, 0}, 0.3f);
  move->SetEase(engine::Ease::OutCubic).OnComplete([maskRef] {
    if (engine::UiTransform* m = maskRef.get()) m->sceneObject()->SetActive(false);
  });
  if (PromoteManager* manager = PromoteManager::Instance())
    manager->ReportAd(model->packageName, std::string(MoreGame::C::AD_ACTION_SHOW),
                      model->textureId, std::string(MoreGame::C::AD_SOURCE_INNER),
                      std::string(MoreGame::C::AD_SHOW_TYPE_INTER), "inter_1");
  return panel;
}

}  // namespace mossbay
