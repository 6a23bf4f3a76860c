/*
 * Checks how page dots and a page view drive each other, in both copies of the pair. The tests
 * that link the two call Init again afterwards, because MakeView has already run it once without
 * an indicator. The link then works both ways: a page change swaps the sprites of the dots, and a
 * tap on a dot changes the page. Dots are read as children of the indicator, in page order.
 */
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/image.h"
#include "tests/src/interaction/paging/paging_fixture.h"

namespace paging_test {
namespace {

using ScriptView = mossbay::TesselEngine::UI::PageView;
using ScriptDots = mossbay::TesselEngine::UI::PageIndicator;
using PromoView = mossbay::MoreGame::UI::PageView;
using PromoDots = mossbay::MoreGame::UI::PageIndicator;

class PageDots : public PagingTest {
 public:
  // An indicator centred at (150, 50) with 10-pixel dots 4 apart.
  template <class Dots>
  Dots* MakeDots() {
    // The element has no size and a centred pivot, so dots are placed around (150, 50), clear of
    // the view, which ends at x = 100 and cannot take their taps.
    auto* o = ui_test::Element(root, {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {150, 50});
    auto* dots = o->AddComponent<Dots>();
    dots->defaultState = Dot(10);
    dots->selectedState = Dot(10);
    dots->space = 4;
    return dots;
  }
  static engine::Image* DotImage(mossbay::PageIndicatorBase* dots, int i) {
    return dots->sceneObject()
        ->transform()
        ->GetChild(i)
        ->sceneObject()
        ->GetComponent<engine::Image>();
  }
  static float DotX(mossbay::PageIndicatorBase* dots, int i) {
    return ui_test::Ui(dots->sceneObject()->transform()->GetChild(i)->sceneObject())
        ->anchoredPosition()
        .x;
  }
};

TEST_F(PageDots, ScriptCopyBuildsHighlightsAndTurnsOnTap) {
  auto* dots = MakeDots<ScriptDots>();
  auto* view = MakeView<ScriptView>(3);
  view->pageIndicator = dots;
  view->Init();
  ASSERT_EQ(dots->sceneObject()->transform()->childCount(), 3);
  EXPECT_FLOAT_EQ(dots->m_PageItemWidth, 10);
  // With a step of 10 + 4 = 14 the dots sit at -14, 0 and 14, which puts the middle one at x = 150
  // on the screen.
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(DotX(dots, i), 14.f * (i - 1));
    EXPECT_EQ(dots->sceneObject()->transform()->GetChild(i)->sceneObject()->name(), "PageItem");
  }
  EXPECT_EQ(DotImage(dots, 0)->sprite(), dots->selectedState);
  EXPECT_EQ(DotImage(dots, 1)->sprite(), dots->defaultState);

  view->GotoPage(2, true);
  EXPECT_EQ(DotImage(dots, 0)->sprite(), dots->defaultState);
  EXPECT_EQ(DotImage(dots, 2)->sprite(), dots->selectedState);

  // Hits the middle dot, so page 2 gives way to page 1. Press and release each get a frame of
  // their own.
  Feed({InputEvent::TouchDown(0, {150, 50})});
  Feed({InputEvent::TouchUp(0, {150, 50})});
  EXPECT_EQ(view->currentPage(), 1);
  EXPECT_EQ(DotImage(dots, 1)->sprite(), dots->selectedState);

  // A rebuild with the same count keeps the dots.
  view->Init();
  EXPECT_EQ(dots->sceneObject()->transform()->childCount(), 3);
}

TEST_F(PageDots, PromotionCopyWaitsForInitAndSpacesWider) {
  auto* dots = MakeDots<PromoDots>();
  auto* view = MakeView<PromoView>(2);
  view->pageIndicator = dots;
  view->Init();
  // Until isInit is set, the view's Init builds no dots here, unlike in the script copy.
  EXPECT_EQ(dots->sceneObject()->transform()->childCount(), 0);
  dots->isInit = true;
  view->Init();
  ASSERT_EQ(dots->sceneObject()->transform()->childCount(), 2);
  EXPECT_FLOAT_EQ(dots->m_PageItemWidth, 1.5f);
  // step 1.5 + 5 * 4, centred on (1.5 + 4) / 2
  EXPECT_FLOAT_EQ(DotX(dots, 0), -2.75f);
  EXPECT_FLOAT_EQ(DotX(dots, 1), 21.5f - 2.75f);
}

TEST_F(PageDots, BadInputLeavesTheDotsAlone) {
  auto* dots = MakeDots<ScriptDots>();
  dots->Build(0);
  dots->Build(-4);
  EXPECT_EQ(dots->sceneObject()->transform()->childCount(), 0);
  dots->ShowPage(-1);
  dots->ShowPage(99);
  dots->OnPageItemClick(nullptr);
  auto* bare = MakeDots<ScriptDots>();
  bare->selectedState = nullptr;
  bare->Build(3);
  EXPECT_EQ(bare->sceneObject()->transform()->childCount(), 0);
  auto* flat = MakeDots<ScriptDots>();
  // Zero pixels per unit must not stop the build.
  flat->defaultState = Dot(10, 0);
  flat->Build(2);
  EXPECT_EQ(flat->sceneObject()->transform()->childCount(), 2);
  // A tap after the view is gone does nothing.
  auto* view = MakeView<ScriptView>(2);
  view->pageIndicator = flat;
  view->Init();
  engine::DestroyNow(view->sceneObject());
  // With a step of 14, the first of two dots is at 150 - 7 = 143.
  Feed({InputEvent::TouchDown(0, {143, 50})});
  Feed({InputEvent::TouchUp(0, {143, 50})});
  EXPECT_EQ(flat->iPage(), nullptr);
}

}  // namespace
}  // namespace paging_test
