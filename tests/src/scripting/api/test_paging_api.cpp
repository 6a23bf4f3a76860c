/*
 * Builds a three-page view in C++, hands it and a dot row to Lua as globals, and lets one script
 * do all the paging. The pages must be in place before the script calls Init, and the outcome
 * comes back through globals that C++ checks at the end.
 */
#include <gtest/gtest.h>

#include "engine/ui/ui_types.h"
#include "src/interaction/paging/paging_copies.h"
#include "tests/src/scripting/api/script_fixture.h"

namespace scriptapitest {
namespace {

using View = mossbay::TesselEngine::UI::PageView;
using Dots = mossbay::TesselEngine::UI::PageIndicator;

class PagingApiTest : public ScriptTest {
 public:
  void SetUp() override {
    ScriptTest::SetUp();
    mossbay::RegisterPagingTypes();
  }
};

// Scripts count the pages, turn them, hear the change and tie a dot row to the view; page
// numbers out of range and a missing indicator are ignored.
TEST_F(PagingApiTest, ScriptsTurnPagesAndTieDots) {
  auto* o = engine::SceneObject::CreateUi("Pages");
  auto* view = o->AddComponent<View>();
  auto* content = engine::SceneObject::CreateUi("Content");
  content->transform()->SetParent(o->transform(), false);
  for (int i = 0; i < 3; ++i)
    engine::SceneObject::CreateUi("Page")->transform()->SetParent(content->transform(), false);
  // The cast checks nothing itself; it relies on CreateUi having given the object a UiTransform.
  view->content = static_cast<engine::UiTransform*>(content->transform());
  auto* dots = engine::SceneObject::CreateUi("Dots")->AddComponent<Dots>();
  lua->SetGlobal("view", engine::Ref<engine::Object>(view));
  lua->SetGlobal("dots", engine::Ref<engine::Object>(dots));
  // The listener is added after Init, so it counts later turns only. The last three calls pass bad
  // numbers and have no expectation of their own beyond the script running on.
  Run(R"(
    view.pageIndicator = dots
    view:Init()
    total = view.totalPage
    changes = 0
    view:AddPageChangeListener(function() changes = changes + 1 end)
    view:GotoPage(2, false)
    view:GotoPage(9, true)
    view:PrevPage()
    current = view.currentPage
    hasNext = view:HasNextPage()
    tied = dots.iPage == view
    dots:Build(-1)
    dots:ShowPage(50)
    view:Rebuild(99)
  )");
  // totalPage is the index of the last page, so three pages give 2.
  EXPECT_EQ(std::get<std::int64_t>(Global("total")), 2);
  EXPECT_EQ(std::get<std::int64_t>(Global("current")), 1);
  // GotoPage(2) and PrevPage each count once, while GotoPage(9) is ignored; that leaves page 1
  // with a next page.
  EXPECT_EQ(std::get<std::int64_t>(Global("changes")), 2);
  EXPECT_TRUE(std::get<bool>(Global("hasNext")));
  EXPECT_TRUE(std::get<bool>(Global("tied")));
}

}  // namespace
}  // namespace scriptapitest
