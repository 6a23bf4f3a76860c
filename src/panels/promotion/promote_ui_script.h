// The cross-promotion page. First stage: a full-area more-games button (OpenP1). Second stage:
// the page slides in with a banner row in a paged view that turns every 3 seconds and a list of
// app rows below it. The page keeps itself inside the screen's safe area and opens the
// promotion interstitial. Its lists come from the promotion client unless the scripts hand the
// page its own (SetPageData).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/document.h"
#include "engine/core/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "src/interaction/paging/paging_copies.h"
#include "src/panels/promotion/more_game_buttons.h"
#include "src/services/promotion/promote_models.h"

namespace mossbay {

class PromoteUIScript : public engine::Behaviour {
 public:
  enum class SimDevice { None = 0, iPhoneX = 1, iPhoneXsMax = 2 };
  static constexpr float kSlide = 2000;     // units below its place the page starts and ends
  static constexpr float kRowHeight = 100;  // one app row
  static constexpr float kBannerAspect = 2.7f;
  static constexpr float kTurnSeconds = 3;  // banner rotation

  // Template references.
  engine::Ref<engine::UiTransform> P2, Mask, SafeArea, root, bannerRoot, tableRoot, bannerView;
  engine::Ref<engine::Graphic> bgPanel;
  engine::Ref<engine::Button> close;
  std::shared_ptr<engine::AudioClip> closeSound, clickSound;

  // State.
  bool isChinese = false;
  std::function<void()> mOnClickClose;
  float bannerHeight = 0;
  engine::Ref<MoreGame::UI::PageView> mPageView;
  float t = 0;
  std::vector<DisplayModel> _banners, _tables;
  engine::Ref<engine::UiTransform> Panel;
  engine::Rect LastSafeArea{0, 0, 0, 0};
  bool ConformX = true;
  bool ConformY = true;
  // Editor simulation only; this program never runs in an editor.
  static SimDevice Sim;

  // The big button, made from its template on first use and kept hidden; null (logged) when
  // the template is missing.
  MoreGameButtonScript* MoreGameButton();
  const std::shared_ptr<engine::Template>& MoreGameButtonPrefab() const { return buttonTemplate_; }

  void OpenP1(bool isChinese);
  void OnClickMoreGame(std::function<void()> onClickClose);
  bool IsDataValid();
  void OpenInterstitial();
  engine::Routine Close();
  void CloseAll();
  // The page's lists from now on, in place of the promotion client's (which stay empty here).
  void SetPageData(std::vector<DisplayModel> banners, std::vector<DisplayModel> tables);

  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  engine::Routine OpenPage();
  void OnBigButton();
  void RefreshSafeArea();
  void ApplySafeArea(engine::Rect area);
  void BuildBanners();
  void BuildTable();
  void KillTweens();
  engine::Vec2 Home() const { return p2Home_; }

  std::shared_ptr<engine::Template> buttonTemplate_;
  engine::Ref<MoreGameButtonScript> mMoreGameButton;
  std::optional<std::pair<std::vector<DisplayModel>, std::vector<DisplayModel>>> pageData_;
  engine::Vec2 p2Home_{0};
};

}  // namespace mossbay
