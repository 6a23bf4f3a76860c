/*
 * Runs the promotion page, which a big button opens, tweens bring in and out, and templates fill
 * with banners and app rows on each opening. OpenP1 places the button, OnBigButton checks the data
 * and starts OpenPage, and Close plays the way out. IsDataValid fills _banners and _tables, which
 * BuildBanners and BuildTable then read. BuildBanners also sets bannerHeight, which BuildTable
 * needs, so the banners must be built first. OnUpdate keeps the panel fitted to the safe area and
 * turns the banner pages.
 */
#include "src/panels/promotion/promote_ui_script.h"

#include "engine/assets/resources.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/input/screen.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_scaler.h"
#include "src/bridge/platform/qz_utils_device.h"
#include "src/foundation/ui/safe_area_tgui.h"
#include "src/panels/promotion/interstitial_ui_script.h"
#include "src/panels/promotion/promote_page_cells.h"
#include "src/panels/promotion/tween_wait.h"
#include "src/services/promotion/promote_manager.h"

namespace mossbay {

PromoteUIScript::SimDevice PromoteUIScript::Sim = PromoteUIScript::SimDevice::iPhoneX;

namespace {

void Show(engine::Component* c, bool on) {
  if (c) c->sceneObject()->SetActive(on);
}

std::shared_ptr<engine::Template> LoadTemplate(const char* name) {
  auto tmpl = engine::Resources::Load<engine::Template>(name);
  if (!tmpl) engine::Log::Error(std::string("Promotion page: no template ") + name);
  return tmpl;
}

// Detached first, so the paged view stops counting them at once.
void ClearChildren(engine::UiTransform* parent) {
  while (parent && parent->childCount() > 0) {
    engine::Transform* child = parent->GetChild(parent->childCount() - 1);
    // Detaching is also what lowers childCount and ends the loop, whenever the destruction itself
    // takes place.
    child->SetParent(nullptr, false);
    engine::Destroy(child->sceneObject());
  }
}

}  // namespace

void PromoteUIScript::OnCreate() {
  buttonTemplate_ = LoadTemplate("MoreGameButton");
  // A landscape screen gets 0, a portrait or square one gets 1.
  if (auto* scaler = sceneObject()->GetComponentInParent<engine::CanvasScaler>())
    scaler->matchWidthOrHeight = engine::Screen::Width() > engine::Screen::Height() ? 0.f : 1.f;
  Show(bgPanel.get(), false);
  Show(Mask.get(), false);
  if (engine::Button* button = close.get()) {
    button->onClick.RemoveAllListeners();
    engine::Ref<PromoteUIScript> self(this);
    button->onClick.AddListener([self] {
      if (PromoteUIScript* s = self.get()) s->StartRoutine(s->Close());
    });
  }
  // Taken before any slide moves the page, since a position read later could be an offset one.
  if (engine::UiTransform* page = P2.get()) p2Home_ = page->anchoredPosition();
  // The panel to fit is found by its place as the second child, so reordering the children changes
  // what is fitted. If there is no second child, or it is not a UiTransform, the whole object is
  // destroyed.
  engine::Transform* second = transform()->childCount() > 1 ? transform()->GetChild(1) : nullptr;
  Panel = dynamic_cast<engine::UiTransform*>(second);
  if (!Panel) {
    engine::Log::Error("Cannot apply safe area - no RectTransform found on " +
                       sceneObject()->name());
    engine::Destroy(sceneObject());
    return;
  }
  RefreshSafeArea();
}

void PromoteUIScript::OnUpdate() {
  RefreshSafeArea();
  if (t > kTurnSeconds) {
    t = 0;
    if (MoreGame::UI::PageView* view = mPageView.get()) {
      // totalPage is used as the index of the last page: a value of 2 means 3 pages, turned as 0,
      // 1, 2, 0. A value of -1 gives 0 pages, and the check below then avoids a modulo by zero.
      const int pages = view->totalPage() + 1;
      if (pages > 0) view->GotoPage((view->currentPage() + 1) % pages, true);
    }
  }
  t += engine::Time::DeltaTime();
}

void PromoteUIScript::OnDestroy() {
  // Stops the page and background tweens first, so that they do not go on writing to objects being
  // destroyed.
  KillTweens();
  // A button made but never placed under the page would outlive it.
  if (MoreGameButtonScript* button = mMoreGameButton.get())
    if (!button->transform()->IsChildOf(transform())) engine::Destroy(button->sceneObject());
}

void PromoteUIScript::KillTweens() {
  if (P2) engine::Tweens::KillTarget(P2.get());
  if (bgPanel) engine::Tweens::KillTarget(bgPanel.get());
}

void PromoteUIScript::RefreshSafeArea() {
  if (!Panel) return;
  const engine::Rect area = engine::Screen::SafeArea();
  // OnUpdate comes here each frame, so the layout is redone only when the area differs from the
  // one last applied.
  if (!(area == LastSafeArea)) ApplySafeArea(area);
}

void PromoteUIScript::ApplySafeArea(engine::Rect r) {
  LastSafeArea = r;
  FitPanelToArea(*Panel.get(), r, ConformX, ConformY);
}

// Makes the button on first use and returns the same one while it lives. The result is null when
// the template is missing or has no script. A new button starts hidden, which OpenP1 relies on
// when it tests activeSelf.
MoreGameButtonScript* PromoteUIScript::MoreGameButton() {
  if (!mMoreGameButton && buttonTemplate_) {
    engine::SceneObject* made = engine::Instantiate(*buttonTemplate_);
    mMoreGameButton = made ? made->GetComponent<MoreGameButtonScript>() : nullptr;
    if (!mMoreGameButton) {
      engine::Log::Error("Promotion page: MoreGameButton has no MoreGameButtonScript");
      // Destroyed so that failed attempts do not leave objects behind in the scene.
      if (made) engine::Destroy(made);
      return nullptr;
    }
    mMoreGameButton->Hide();
  }
  return mMoreGameButton.get();
}

void PromoteUIScript::OpenP1(bool chinese) {
  // An active button means the first page is already up; the call then changes nothing, not even
  // isChinese.
  if (mMoreGameButton && mMoreGameButton->sceneObject()->activeSelf()) return;
  isChinese = chinese;
  MoreGameButtonScript* button = MoreGameButton();
  engine::UiTransform* page = P2.get();
  if (!button || !page) {
    if (!page) engine::Log::Error("Promotion page: no P2 reference");
    return;
  }
  button->Show({});
  auto* bt = static_cast<engine::UiTransform*>(button->transform());
  // Placed beside P2 rather than inside it, so deactivating P2 below does not hide the button.
  bt->SetParent(page->parent(), false);
  bt->SetLocalScale(engine::Vec3(1));
  // Anchors in opposite corners with a zero size delta make the button fill its parent.
  bt->SetAnchorMin({0, 0});
  bt->SetAnchorMax({1, 1});
  bt->SetSizeDelta({0, 0});
  bt->SetAnchoredPosition({0, 0});
  button->sceneObject()->SetActive(true);
  engine::Ref<PromoteUIScript> self(this);
  button->OnClick = [self] {
    if (PromoteUIScript* s = self.get()) s->OnBigButton();
  };
  page->sceneObject()->SetActive(false);
  Show(bgPanel.get(), false);
}

void PromoteUIScript::OnBigButton() {
  MoreGameButtonScript* button = mMoreGameButton.get();
  if (!IsDataValid()) {
    // Without usable data the button stays up after opening its default link, so it can be pressed
    // again.
    if (button) QZUtils::OpenURL(button->DefaultURL);
    return;
  }
  StartRoutine(OpenPage());
  if (button) button->Hide();
}

void PromoteUIScript::OnClickMoreGame(std::function<void()> onClickClose) {
  StartRoutine(OpenPage());
  // An empty callback keeps the earlier one. Close does not clear it either, so it runs at each
  // later closing until replaced.
  if (onClickClose) mOnClickClose = std::move(onClickClose);
}

void PromoteUIScript::SetPageData(std::vector<DisplayModel> banners,
                                  std::vector<DisplayModel> tables) {
  // Lists given here take precedence over the manager's in IsDataValid, even if both are empty.
  pageData_.emplace(std::move(banners), std::move(tables));
}

// Refills _banners and _tables before it answers, so calling it has an effect beyond the result.
// Entries without their picture are dropped, and each list must keep at least one: three good
// banners with no row that has an icon still gives false.
bool PromoteUIScript::IsDataValid() {
  std::vector<DisplayModel> banners, tables;
  if (pageData_) {
    // Copied, because the loops below move entries out and pageData_ must stay whole for the next
    // call.
    banners = pageData_->first;
    tables = pageData_->second;
  } else if (PromoteManager* manager = PromoteManager::Instance()) {
    banners = manager->GetBanners();
    tables = manager->GetTables();
  }
  _banners.clear();
  _tables.clear();
  for (DisplayModel& dm : banners)
    if (dm.banner) _banners.push_back(std::move(dm));
  for (DisplayModel& dm : tables)
    if (dm.icon) _tables.push_back(std::move(dm));
  return !_banners.empty() && !_tables.empty();
}

engine::Routine PromoteUIScript::OpenPage() {
  engine::UiTransform* page = P2.get();
  if (!page) {
    engine::Log::Error("Promotion page: no P2 reference");
    co_return;
  }
  // The mask stays on through the fade and the slide and goes off before the cells are built.
  Show(Mask.get(), true);
  page->sceneObject()->SetActive(false);
  if (bgPanel) co_await TweenFinished(engine::Tweens::Fade(bgPanel.get(), 1, 0.4f));
  Show(bgPanel.get(), true);
  // The page may have been destroyed during the fade. The local pointer would not show that, so P2
  // is asked again before the pointer is used.
  if (!P2) co_return;
  page->SetAnchoredPosition(Home() - engine::Vec2(0, kSlide));
  page->sceneObject()->SetActive(true);
  auto move = engine::Tweens::AnchorMove(page, Home(), 0.5f);
  move->SetEase(engine::Ease::OutCubic);
  co_await TweenFinished(move);
  Show(Mask.get(), false);
  // Called for its refill of the lists, since OnClickMoreGame comes here without having run it.
  // The answer is ignored: an empty list simply builds no cells.
  IsDataValid();
  BuildBanners();
  BuildTable();
  // The rows lie directly beneath the banners, so the content's height is the sum of both. A
  // bannerHeight of 300 and 4 rows give 300 + 4 * kRowHeight.
  if (engine::UiTransform* content = root.get())
    content->SetSizeWithCurrentAnchors(1, bannerHeight + kRowHeight * _tables.size());
}

void PromoteUIScript::BuildBanners() {
  auto tmpl = LoadTemplate("BannerItem");
  engine::UiTransform* page = P2.get();
  engine::UiTransform* row = bannerRoot.get();
  if (!tmpl || !page || !row) {
    if (!row) engine::Log::Error("Promotion page: no bannerRoot reference");
    return;
  }
  const float width = page->rect().width;
  // Follows from the page width, so banners keep their aspect on any screen. The early return
  // above leaves the earlier height in place.
  bannerHeight = width / kBannerAspect;
  // One page width per banner: 3 banners on a page 600 wide make a row of 1800, with cells at 0,
  // 600 and 1200.
  row->SetSizeWithCurrentAnchors(0, width * static_cast<float>(_banners.size()));
  row->SetSizeWithCurrentAnchors(1, bannerHeight);
  if (engine::UiTransform* view = bannerView.get()) {
    view->SetSizeWithCurrentAnchors(1, bannerHeight);
    // OnUpdate turns the pages of the view found here.
    mPageView = view->sceneObject()->GetComponent<MoreGame::UI::PageView>();
  }
  ClearChildren(row);
  for (std::size_t i = 0; i < _banners.size(); ++i) {
    engine::SceneObject* cell = engine::Instantiate(*tmpl, row);
    // Positions come from i, so a cell that could not be made leaves a gap and does not shift the
    // others.
    if (!cell) continue;
    auto* ct = static_cast<engine::UiTransform*>(cell->transform());
    ct->SetLocalScale(engine::Vec3(1));
    if (auto* script = cell->GetComponent<BannerItemScript>())
      script->Setup(_banners[i], static_cast<int>(i) + 1);
    ct->SetAnchorMin({0, 0.5f});
    ct->SetAnchorMax({0, 0.5f});
    ct->SetPivot({0, 0.5f});
    ct->SetSizeDelta({width, bannerHeight});
    ct->SetAnchoredPosition({static_cast<float>(i) * width, 0});
  }
  // Runs last, when the cells are in the row with their final sizes and positions.
  if (MoreGame::UI::PageView* view = mPageView.get()) view->Init();
}

void PromoteUIScript::BuildTable() {
  auto tmpl = LoadTemplate("TableItem");
  engine::UiTransform* page = P2.get();
  engine::UiTransform* list = tableRoot.get();
  if (!tmpl || !page || !list) {
    if (!list) engine::Log::Error("Promotion page: no tableRoot reference");
    return;
  }
  const float width = page->rect().width;
  list->SetSizeWithCurrentAnchors(0, width);
  list->SetSizeWithCurrentAnchors(1, kRowHeight * static_cast<float>(_tables.size()));
  // Moves the list down by the banner height, so the first row begins where the banners end.
  list->SetAnchoredPosition({0, -bannerHeight});
  ClearChildren(list);
  for (std::size_t i = 0; i < _tables.size(); ++i) {
    engine::SceneObject* cell = engine::Instantiate(*tmpl, list);
    if (!cell) continue;
    auto* ct = static_cast<engine::UiTransform*>(cell->transform());
    ct->SetLocalScale(engine::Vec3(1));
    if (auto* script = cell->GetComponent<TableItemScript>())
      script->Setup(_tables[i], static_cast<int>(i) + 1);
    ct->SetAnchorMin({0, 1});
    ct->SetAnchorMax({0, 1});
    ct->SetPivot({0, 1});
    ct->SetSizeDelta({width, kRowHeight});
    // Row i hangs i row heights below the list's top edge; the third row, i = 2, sits at -2 *
    // kRowHeight.
    ct->SetAnchoredPosition({0, -static_cast<float>(i) * kRowHeight});
  }
}

engine::Routine PromoteUIScript::Close() {
  if (closeSound) sceneObject()->GetOrAddComponent<engine::AudioSource>()->PlayOneShot(closeSound);
  Show(Mask.get(), true);
  if (engine::UiTransform* page = P2.get()) {
    auto move = engine::Tweens::AnchorMove(page, Home() - engine::Vec2(0, kSlide), 0.5f);
    move->SetEase(engine::Ease::InCubic);
    co_await TweenFinished(move);
    // Checked again because the page may have gone while the slide ran.
    if (P2) P2->sceneObject()->SetActive(false);
  }
  if (bgPanel) co_await TweenFinished(engine::Tweens::Fade(bgPanel.get(), 0, 0.4f));
  Show(bgPanel.get(), false);
  Show(Mask.get(), false);
  if (mOnClickClose) {
    // Run from a copy, so the callback can replace mOnClickClose without destroying the function
    // being executed.
    std::function<void()> done = mOnClickClose;
    done();
  }
  engine::Resources::UnloadUnused();
  co_await engine::WaitNextFrame();
}

void PromoteUIScript::CloseAll() {
  StartRoutine(Close());
  // The button goes at once, while the page is still sliding out.
  if (MoreGameButtonScript* button = mMoreGameButton.get()) button->Hide();
}

void PromoteUIScript::OpenInterstitial() {
  InterstitialUIScript::Create(
      [] {
        PromoteManager* manager = PromoteManager::Instance();
        // With no manager the getter gives an empty optional, on which Create returns null before
        // it touches the mask.
        return manager ? manager->GetInterstitialInfo() : std::nullopt;
      },
      nullptr, Mask.get(), SafeArea.get(), isChinese);
}

}  // namespace mossbay
