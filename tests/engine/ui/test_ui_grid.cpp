/*
 * Checks where a grid layout puts its children and how a content size fitter sizes a grid or a
 * text. Each test builds a small grid with round numbers, changes its settings, runs a frame so
 * that the layout takes effect, and compares positions or sizes worked out by hand. No event
 * system or input is set up, since nothing here is pressed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/grid_layout.h"
#include "engine/ui/ui_text.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::ContentSizeFitter;
using engine::GridLayoutGroup;
using engine::SceneObject;
using engine::Vec2;
using ui_test::Element;
using ui_test::Ui;

class UiGrid : public testing_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    engine::RegisterUiTypes();
    engine::Screen::SetSize(200, 100);
    canvas = ui_test::OverlayCanvas();
    root = canvas->sceneObject();
  }
  // A 40 x 40 grid of `n` 10 x 10 cells, 2 apart, with centred children.
  GridLayoutGroup* MakeGrid(int n) {
    holder = Element(root, {0, 0}, {0, 0}, {0, 0}, {40, 40}, {0, 0}, "Grid");
    auto* grid = holder->AddComponent<GridLayoutGroup>();
    grid->cellSize = {10, 10};
    grid->spacing = {2, 2};
    kids.clear();
    // The children start with centre anchors and a size of 3 x 3, both of which the grid has to
    // replace. The clear above drops pointers to children destroyed with an earlier grid.
    for (int i = 0; i < n; ++i)
      kids.push_back(Element(holder, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {3, 3}));
    return grid;
  }
  engine::Canvas* canvas = nullptr;
  SceneObject* root = nullptr;
  SceneObject* holder = nullptr;
  std::vector<SceneObject*> kids;
};

// Where a child's centre lands, from the grid's upper left corner (y down is negative).
TEST_F(UiGrid, PlacesChildrenByCornerAxisConstraintAndAlignment) {
  // Cells repeat every 10 + 2 = 12, with the centre 5 into each. Three across need 34 of the 40
  // and four would need 46, so child 4 sits in column 1, row 1: {17, -17}. With two columns it is
  // in row 2, at -(24 + 5) = -29. From the lower right, child 0 takes column 1, row 2. The centred
  // block is 22 x 34, leaving 9 at the left and 3 above: {14, -8}.
  struct Case {
    const char* name;
    void (*set)(GridLayoutGroup*);
    int child;
    Vec2 at;
  } cases[] = {
      {"three fit a row", [](GridLayoutGroup*) {}, 4, {17, -17}},
      {"two fixed columns",
       [](GridLayoutGroup* g) {
         g->constraint = engine::GridConstraint::FixedColumnCount;
         g->constraintCount = 2;
       },
       4,
       {5, -29}},
      {"from the lower right",
       [](GridLayoutGroup* g) {
         g->constraint = engine::GridConstraint::FixedColumnCount;
         g->constraintCount = 2;
         g->startCorner = engine::GridCorner::LowerRight;
       },
       0,
       {17, -29}},
      {"columns first, two rows",
       [](GridLayoutGroup* g) {
         g->startAxis = engine::GridAxis::Vertical;
         g->constraint = engine::GridConstraint::FixedRowCount;
         g->constraintCount = 2;
       },
       3,
       {17, -17}},
      {"centred block",
       [](GridLayoutGroup* g) {
         g->constraint = engine::GridConstraint::FixedColumnCount;
         g->constraintCount = 2;
         g->childAlignment = engine::TextAnchor::MiddleCenter;
       },
       0,
       {14, -8}},
      {"padding",
       [](GridLayoutGroup* g) {
         g->paddingLeft = 3;
         g->paddingTop = 4;
       },
       0,
       {8, -9}},
      {"a count below one is one column",
       [](GridLayoutGroup* g) {
         g->constraint = engine::GridConstraint::FixedColumnCount;
         g->constraintCount = 0;
       },
       2,
       {5, -29}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* grid = MakeGrid(5);
    c.set(grid);
    Frames(1);
    auto* t = Ui(kids[c.child]);
    EXPECT_EQ(t->sizeDelta(), Vec2(10, 10));
    // An anchor at the upper left corner is what makes the expected offsets count from there, with
    // y negative.
    EXPECT_EQ(t->anchorMin(), Vec2(0, 1));
    EXPECT_NEAR(t->anchoredPosition().x, c.at.x, 1e-4f);
    EXPECT_NEAR(t->anchoredPosition().y, c.at.y, 1e-4f);
    engine::DestroyNow(holder);
  }
}

// An inactive child leaves no gap; a grid that did not change moves nothing, so the canvas
// does not place its graphics again frame after frame.
TEST_F(UiGrid, SkipsInactiveChildrenAndLeavesAStillGridAlone) {
  MakeGrid(3);
  kids[2]->AddComponent<engine::Image>();  // a graphic for the canvas to place
  kids[1]->SetActive(false);
  Frames(1);
  // With its neighbour inactive this child takes cell 1, at 12 + 5 = 17; once the neighbour is
  // back it returns to cell 2, at 24 + 5 = 29.
  EXPECT_EQ(Ui(kids[2])->anchoredPosition(), Vec2(17, -5));
  Frames(2);
  canvas->Refresh(true);
  // Had the idle frames moved the image, it would be counted here.
  EXPECT_EQ(canvas->replacedLastRefresh(), 0);
  kids[1]->SetActive(true);
  Frames(1);
  EXPECT_EQ(Ui(kids[2])->anchoredPosition(), Vec2(29, -5));
}

// The fitter sizes the grid to its rows, and a text to its laid-out size.
TEST_F(UiGrid, ContentSizeFitterFollowsTheContent) {
  auto* grid = MakeGrid(5);
  grid->constraint = engine::GridConstraint::FixedColumnCount;
  grid->constraintCount = 2;
  grid->paddingBottom = 1;
  auto* fit = holder->AddComponent<ContentSizeFitter>();
  fit->horizontalFit = engine::FitMode::PreferredSize;
  fit->verticalFit = engine::FitMode::PreferredSize;
  Frames(1);
  // Two columns give 2 * 10 + 2 = 22. Five children make three rows, 30 + 4, plus 1 of bottom
  // padding: 35. Without the fifth there are two rows: 20 + 2 + 1 = 23.
  EXPECT_FLOAT_EQ(Ui(holder)->rect().width, 22);
  EXPECT_FLOAT_EQ(Ui(holder)->rect().height, 35);
  kids[4]->SetActive(false);
  Frames(1);
  EXPECT_FLOAT_EQ(Ui(holder)->rect().height, 23);

  auto* label = Element(root, {0, 0}, {0, 0}, {0, 0}, {5, 5}, {0, 0}, "Label");
  auto* text = label->AddComponent<engine::UiText>();
  text->SetFont(ui_test::LoadFont());
  text->SetFontSize(20);
  text->SetText("Hello there");
  auto* tf = label->AddComponent<ContentSizeFitter>();
  // Only the width is fitted, so the height has to keep the 5 it was given.
  tf->horizontalFit = engine::FitMode::PreferredSize;
  Frames(1);
  EXPECT_GT(Ui(label)->rect().width, 40);
  EXPECT_FLOAT_EQ(Ui(label)->rect().width, text->preferredSize().x);
  EXPECT_FLOAT_EQ(Ui(label)->rect().height, 5);
}

}  // namespace
