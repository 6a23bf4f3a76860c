/*
 * Drives page views with touches and direct calls, then checks which page is current and where the
 * content comes to rest. GotoPage and NextPage change the page number at once while the content
 * glides there over later frames, so the tests run many frames before they check where a glide
 * ended. Page i of a 100 pixel wide view rests at x = -100 * i, since the content moves left to
 * bring in later pages.
 */
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "tests/src/interaction/paging/paging_fixture.h"

namespace paging_test {
namespace {

using ScriptView = mossbay::TesselEngine::UI::PageView;
using PromoView = mossbay::MoreGame::UI::PageView;

struct DragCase {
  const char* name;
  int startPage;
  float fromX, toX;
  double hold;  // seconds between the last move and the release
  int wantPage;
};

TEST_F(PagingTest, DragsTurnOrKeepThePageAndTheContentGlidesThere) {
  // A quick swipe of 60 pixels turns the page. A quick one of 40 is too short for that and, like a
  // slow drag, has to pass half of the 100 pixel view: 90 pixels does, 40 and 30 do not.
  const DragCase cases[] = {
      {"quick swipe left", 0, 80, 20, 0, 1},
      {"quick swipe right", 1, 20, 80, 0, 0},
      {"quick swipe right on the first page", 0, 20, 80, 0, 0},
      {"quick swipe left on the last page", 2, 80, 20, 0, 2},
      {"slow drag past half", 0, 95, 5, 1, 1},
      {"slow drag short of half", 1, 70, 40, 1, 1},
      {"quick but short falls to the half rule", 0, 70, 30, 0, 0},
  };
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto* view = MakeView<ScriptView>(3);
    // Jumps without a glide and before the listeners are attached, so this setup move is not
    // counted.
    view->GotoPage(c.startPage, false);
    ASSERT_FLOAT_EQ(X(view), -100.f * c.startPage);
    int changes = 0, overs = 0;
    view->onPageChange.AddListener([&] { ++changes; });
    view->onScrollOver.AddListener([&] { ++overs; });
    Drag({c.fromX, 25}, {c.toX, 25}, c.hold);
    Frames(120);
    EXPECT_EQ(view->currentPage(), c.wantPage);
    EXPECT_FLOAT_EQ(X(view), -100.f * c.wantPage);
    // Gliding back to the same page is no page change, yet it still ends in one onScrollOver.
    EXPECT_EQ(changes, c.wantPage != c.startPage ? 1 : 0);
    EXPECT_EQ(overs, 1);
    EXPECT_FALSE(view->gliding());
    // The next case puts its view in the same place, so this one has to go first.
    engine::DestroyNow(view->sceneObject());
  }
}

TEST_F(PagingTest, VerticalViewTurnsOnUpwardSwipe) {
  auto* img = ui_test::Solid(root, {1, 1, 1, 1}, {0, 0}, {0, 0}, {100, 50});
  auto* view = img->sceneObject()->AddComponent<PromoView>();
  // The content hangs from the top edge and page i lies 50 * i below it, so page 1 shows once the
  // content has moved up by 50, a positive y.
  auto* content = ui_test::Element(img->sceneObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 100});
  for (int i = 0; i < 2; ++i)
    ui_test::Element(content, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {100, 50}, {0, -50.f * i});
  view->content = ui_test::Ui(content);
  view->horizontal = false;
  view->Init();
  Drag({50, 5}, {50, 60});
  Frames(120);
  EXPECT_EQ(view->currentPage(), 1);
  EXPECT_FLOAT_EQ(view->content->anchoredPosition().y, 50);
}

// Losing focus mid-drag ends the drag with its last event; regaining it does not.
TEST_F(PagingTest, FocusLossEndsTheDrag) {
  auto* view = MakeView<ScriptView>(3);
  Feed({InputEvent::TouchDown(0, {90, 25})});
  for (float x : {60.f, 30.f}) Feed({InputEvent::TouchMove(0, {x, 25})});
  view->OnFocus(true);
  EXPECT_EQ(view->currentPage(), 0);
  view->OnFocus(false);
  EXPECT_EQ(view->currentPage(), 1);
  // The focus loss already ended this 60 pixel drag, so the late release must not turn a second
  // page.
  Feed({InputEvent::TouchUp(0, {30, 25})});
  Frames(120);
  EXPECT_EQ(view->currentPage(), 1);
  EXPECT_FLOAT_EQ(X(view), -100);
}

TEST_F(PagingTest, GotoPageAndNeighbours) {
  auto* view = MakeView<PromoView>(3);
  // For three pages totalPage() is 2, the index of the last page and not their number.
  EXPECT_EQ(view->totalPage(), 2);
  EXPECT_FALSE(view->HasPrevPage());
  // No frame runs between the calls, so each one steps on from the new page number although the
  // content has not arrived.
  view->NextPage();
  view->NextPage();
  view->NextPage();  // already last
  EXPECT_EQ(view->currentPage(), 2);
  EXPECT_FALSE(view->HasNextPage());
  EXPECT_TRUE(view->gliding());
  view->GotoPage(7, true);
  view->GotoPage(-1, true);
  EXPECT_EQ(view->currentPage(), 2);
  view->ShowPage(0);
  Frames(120);
  EXPECT_FLOAT_EQ(X(view), 0);
  // The promotion copy counts live; the script copy keeps the count of its last Init.
  engine::DestroyNow(view->content->GetChild(2)->sceneObject());
  EXPECT_EQ(view->totalPage(), 1);
}

TEST_F(PagingTest, BadInputNeverBreaksTheView) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  {
    SCOPED_TRACE("no pages");
    auto* view = MakeView<ScriptView>(0);
    view->NextPage();
    view->GotoPage(0, false);
    view->GotoPage(1, true);
    Drag({80, 25}, {20, 25});
    Frames(30);
    EXPECT_EQ(view->currentPage(), 0);
  }
  {
    SCOPED_TRACE("no content");
    auto* img = ui_test::Solid(root, {1, 1, 1, 1}, {0, 0}, {0, 0}, {100, 50});
    auto* view = img->sceneObject()->AddComponent<PromoView>();
    EXPECT_EQ(view->Init(), view);
    EXPECT_EQ(view->totalPage(), 0);
    view->GotoPage(1, true);
    Drag({80, 25}, {20, 25});
    Frames(5);
    engine::DestroyNow(img->sceneObject());
  }
  {
    SCOPED_TRACE("pages removed after counting");
    auto* view = MakeView<ScriptView>(3);
    // The count from Init still allows page 2, but that child is gone, so the call below must
    // leave the page at 0.
    engine::DestroyNow(view->content->GetChild(2)->sceneObject());
    view->GotoPage(2, false);
    EXPECT_EQ(view->currentPage(), 0);
  }
  {
    SCOPED_TRACE("zero-sized view");
    auto* view = MakeView<ScriptView>(2, {0, 0});
    view->GotoPage(1, true);
    Frames(60);
    EXPECT_EQ(view->currentPage(), 1);
  }
  // Whatever the damping value, the glide has to end on page 1 within 60 frames.
  for (float damp : {nan, 5.f, -1.f, 0.f, std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE("damp " + std::to_string(damp));
    auto* view = MakeView<ScriptView>(2);
    view->pageDamp = damp;
    view->GotoPage(1, true);
    Frames(60);
    EXPECT_FLOAT_EQ(X(view), -100);
    EXPECT_FALSE(view->gliding());
    engine::DestroyNow(view->sceneObject());
  }
}

TEST_F(PagingTest, BothCopiesAreRegistered) {
  for (const char* name : {"MoreGame.UI.PageView", "TesselEngine.UI.PageView",
                           "MoreGame.UI.PageIndicator", "TesselEngine.UI.PageIndicator"}) {
    SCOPED_TRACE(name);
    const engine::TypeDesc* type = engine::Types::Find(name);
    ASSERT_TRUE(type);
    EXPECT_TRUE(SceneObject::CreateUi("o")->AddComponent(name));
  }
  EXPECT_TRUE(engine::Types::Find("TesselEngine.UI.PageView")->FindField("pageDamp"));
  EXPECT_TRUE(engine::Types::Find("MoreGame.UI.PageIndicator")->FindField("isInit"));
  // The script indicator builds without such a flag, so the field must not be registered for it.
  EXPECT_FALSE(engine::Types::Find("TesselEngine.UI.PageIndicator")->FindField("isInit"));
}

}  // namespace
}  // namespace paging_test
