/*
 * Checks the geometry side of the UI: how anchors, pivots and sizes become rectangles, and how
 * canvases scale, rebuild and batch what they hold. The tests build a small tree, change an input
 * such as a parent's size or the screen's, and read the result back from rectangles, positions,
 * world corners or counters rather than from pixels. Transforms are read straight after a change,
 * while canvas results are read after a refresh or a frame, because the canvas takes in a new
 * screen size or scale there. The batching test stands apart and works on plain rectangles without
 * a scene.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/device/device_profile.h"
#include "engine/ui/canvas_batches.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/safe_area.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Rect;
using engine::Screen;
using engine::Vec2;
using engine::Vec3;
using ui_test::Element;
using ui_test::Ui;

class UiLayout : public testing_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    engine::RegisterUiTypes();
  }
};

::testing::AssertionResult RectNear(Rect got, Rect want) {
  // A NaN makes the comparison false, so a rectangle with a NaN coordinate fails the check instead
  // of slipping through.
  auto near = [](float a, float b) { return std::abs(a - b) < 1e-3f; };
  if (near(got.x, want.x) && near(got.y, want.y) && near(got.width, want.width) &&
      near(got.height, want.height))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "got (" << got.x << ", " << got.y << ", " << got.width << ", " << got.height
         << ") want (" << want.x << ", " << want.y << ", " << want.width << ", " << want.height
         << ")";
}

// Anchors, pivot, size and position inside a 200 x 100 parent whose pivot is its centre.
struct LayoutCase {
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, size, at;
  // Measured from the element's own pivot: x is -pivot.x * width and y is -pivot.y * height.
  Rect rect;      // local
  // Measured from the parent's pivot, here its centre, so the parent's lower left corner is (-100,
  // -50).
  Vec2 position;  // in the parent
};

TEST_F(UiLayout, AnchorsAndPivotPlaceTheRectangle) {
  // The size is the anchor span plus the given size: with margins, 200 - 20 = 180 and 100 - 10 =
  // 90. The position is the point between the anchors picked by the pivot, plus the offset: "lower
  // left" gives -100 + 10 = -90 and -50 + 5 = -45. With anchors apart and pivot (0, 0), that point
  // is the lower left one, hence -100 + 5 = -95. A negative width is kept, not clamped: -0.5 * -10
  // puts x at 5.
  const LayoutCase cases[] = {
      {"centred",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {50, 20},
       {0, 0},
       {-25, -10, 50, 20},
       {0, 0}},
      {"lower left", {0, 0}, {0, 0}, {0, 0}, {50, 20}, {10, 5}, {0, 0, 50, 20}, {-90, -45}},
      {"upper right", {1, 1}, {1, 1}, {1, 1}, {30, 30}, {0, 0}, {-30, -30, 30, 30}, {100, 50}},
      {"stretched with margins",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {-20, -10},
       {0, 0},
       {-90, -45, 180, 90},
       {0, 0}},
      {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 40}, {0, 0}, {-100, -40, 200, 40}, {0, 50}},
      {"stretched, pivot off centre",
       {0, 0},
       {1, 1},
       {0, 0},
       {0, 0},
       {5, 0},
       {0, 0, 200, 100},
       {-95, -50}},
      {"negative size",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {-10, 20},
       {0, 0},
       {5, -10, -10, 20},
       {0, 0}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new parent and child, so no layout state carries over from the case before.
    auto* parent = Element(nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100});
    auto* child = Element(parent, c.anchorMin, c.anchorMax, c.pivot, c.size, c.at);
    EXPECT_TRUE(RectNear(Ui(child)->rect(), c.rect));
    const Vec3 p = child->transform()->localPosition();
    EXPECT_NEAR(p.x, c.position.x, 1e-3f);
    EXPECT_NEAR(p.y, c.position.y, 1e-3f);
  }
}

// A parent's change reaches its children when they are next read; world corners follow the
// parent's placement, and a moved child keeps its anchored position in step.
TEST_F(UiLayout, ChildrenFollowTheirParentLazily) {
  // With its pivot at (0, 0) the parent grows right and up from (300, 200), so that corner stays
  // put when the size changes.
  auto* parent = Element(nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
  parent->transform()->SetPosition({300, 200, 0});
  // Stretched along the parent's bottom edge: as wide as the parent and 10 high.
  auto* child = Element(parent, {0, 0}, {1, 0}, {0, 0}, {0, 10});
  auto* grandchild = Element(child, {1, 1}, {1, 1}, {1, 1}, {4, 4});
  Vec3 corners[4];
  Ui(grandchild)->GetWorldCorners(corners);
  EXPECT_EQ(corners[2], Vec3(500, 210, 0));  // upper right of the 200 x 10 bar

  // No refresh or frame runs between this change and the next read, so the read itself has to
  // bring two levels up to date. The bar now ends at 300 + 400 = 700, and the 4 x 4 grandchild
  // starts at 700 - 4 = 696 and 210 - 4 = 206.
  Ui(parent)->SetSizeDelta({400, 100});
  Ui(grandchild)->GetWorldCorners(corners);
  EXPECT_EQ(corners[2], Vec3(700, 210, 0));
  EXPECT_EQ(corners[0], Vec3(696, 206, 0));

  // The child's anchor point and the parent's pivot are both the parent's lower left corner, so
  // local and anchored positions are the same numbers here.
  child->transform()->SetLocalPosition({10, 20, 0});
  EXPECT_EQ(Ui(child)->anchoredPosition(), Vec2(10, 20));
  // Narrowing the parent leaves that corner where it is, so the child keeps its position and only
  // its width follows, to 100.
  Ui(parent)->SetSizeDelta({100, 100});
  EXPECT_EQ(child->transform()->localPosition(), Vec3(10, 20, 0));
  EXPECT_TRUE(RectNear(Ui(child)->rect(), {0, 0, 100, 10}));

  // Moving to another parent keeps the world place.
  auto* other = Element(nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 50});
  const Vec3 before = grandchild->transform()->position();
  // The true argument asks for the world position to be kept, so the local one has to be worked
  // out again under the new parent.
  grandchild->transform()->SetParent(other->transform(), true);
  EXPECT_EQ(grandchild->transform()->position(), before);
}

// Values that are not numbers are taken as 0 rather than poisoning the tree below.
TEST_F(UiLayout, NonFiniteValuesBecomeZero) {
  // The NaN width counts as 0 while the valid height of 100 survives. The stretched child is
  // therefore 0 x 100, and its centred pivot puts y at -50.
  auto* parent = Element(nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {NAN, 100});
  auto* child = Element(parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {INFINITY, 1});
  EXPECT_TRUE(RectNear(Ui(child)->rect(), {0, -50, 0, 100}));
  EXPECT_TRUE(std::isfinite(child->transform()->position().x));
}

struct ScreenCase {
  const char* name;
  int width, height;
  bool notch;
  int notchSize;
  // In pixels from the screen's lower left corner.
  Rect safe;
};

// A panel anchored to the safe area covers exactly the safe area's pixels, on every screen; a
// screen change rebuilds it.
TEST_F(UiLayout, SafeAreaPanelsOnNotchedScreens) {
  // The notch is cut from the left in landscape, 2340 - 80 = 2260, and from the top in portrait,
  // where y stays 0 and only the height shrinks. A notch larger than the screen is limited to its
  // width: 500 becomes 100, which leaves an empty area at the right edge rather than a negative
  // width.
  const ScreenCase cases[] = {
      {"plain landscape", 1920, 1080, false, 0, {0, 0, 1920, 1080}},
      {"notched landscape", 2340, 1080, true, 80, {80, 0, 2260, 1080}},
      {"notched portrait", 1080, 2340, true, 80, {0, 0, 1080, 2260}},
      {"notch flag without size", 1920, 1080, true, 0, {0, 0, 1920, 1080}},
      {"notch wider than the screen", 100, 50, true, 500, {100, 0, 0, 50}},
  };
  auto* canvas = ui_test::OverlayCanvas();
  auto* panel = Element(canvas->sceneObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
  // The cases share one canvas and panel, so each one after the first also tests the change from
  // the previous screen.
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::DeviceProfile profile;
    profile.hasNotch = c.notch;
    profile.notchSize = c.notchSize;
    // The size comes before the safe area because the area is worked out against the current
    // screen.
    Screen::SetSize(c.width, c.height);
    engine::ApplySafeArea(profile);
    EXPECT_TRUE(RectNear(Screen::SafeArea(), c.safe));
    const Rect s = Screen::SafeArea();
    auto* t = Ui(panel);
    // Anchors are fractions of the screen: a left edge of 80 on a 2340 wide screen is 80 / 2340.
    // As the panel adds no size of its own, its corners land on the safe area.
    t->SetAnchorMin({s.x / c.width, s.y / c.height});
    t->SetAnchorMax({(s.x + s.width) / c.width, (s.y + s.height) / c.height});
    // Lets the canvas take on the new screen size before the corners are read.
    Frames(1);
    Vec3 corners[4];
    t->GetWorldCorners(corners);
    // Dividing by the screen size and multiplying back loses some precision, hence a wider
    // tolerance than RectNear uses.
    EXPECT_NEAR(corners[0].x, s.x, 0.01f);
    EXPECT_NEAR(corners[0].y, s.y, 0.01f);
    EXPECT_NEAR(corners[2].x, s.x + s.width, 0.01f);
    EXPECT_NEAR(corners[2].y, s.y + s.height, 0.01f);
  }
}

struct ScalerCase {
  const char* name;
  engine::ScaleMode mode;
  engine::ScreenMatchMode match;
  Vec2 reference;
  float matchWidthOrHeight;
  Vec2 screen;
  float factor;
};

TEST_F(UiLayout, CanvasScalerFactors) {
  using engine::ScaleMode;
  using engine::ScreenMatchMode;
  // In the cases with an 800 x 600 reference the width ratio is 1600 / 800 = 2 and the height
  // ratio 600 / 600 = 1. Half way in log space is 2^0.5, not the plain average of 1.5. Expand
  // takes the smaller ratio and Shrink the larger. A zero reference width gives 1 instead of a
  // division by zero, and a match of 7 is clamped to 1, which is the height ratio.
  const ScalerCase cases[] = {
      {"constant",
       ScaleMode::ConstantPixelSize,
       ScreenMatchMode::MatchWidthOrHeight,
       {800, 600},
       0,
       {1600, 600},
       1},
      {"width",
       ScaleMode::ScaleWithScreenSize,
       ScreenMatchMode::MatchWidthOrHeight,
       {800, 600},
       0,
       {1600, 600},
       2},
      {"height",
       ScaleMode::ScaleWithScreenSize,
       ScreenMatchMode::MatchWidthOrHeight,
       {800, 600},
       1,
       {1600, 600},
       1},
      {"half way, in log space",
       ScaleMode::ScaleWithScreenSize,
       ScreenMatchMode::MatchWidthOrHeight,
       {800, 600},
       0.5f,
       {1600, 600},
       std::sqrt(2.f)},
      {"expand",
       ScaleMode::ScaleWithScreenSize,
       ScreenMatchMode::Expand,
       {800, 600},
       0,
       {1600, 600},
       1},
      {"shrink",
       ScaleMode::ScaleWithScreenSize,
       ScreenMatchMode::Shrink,
       {800, 600},
       0,
       {1600, 600},
       2},
      {"zero reference",
       ScaleMode::ScaleWithScreenSize,
       ScreenMatchMode::MatchWidthOrHeight,
       {0, 600},
       0,
       {1600, 600},
       1},
      {"match out of range",
       ScaleMode::ScaleWithScreenSize,
       ScreenMatchMode::MatchWidthOrHeight,
       {800, 600},
       7,
       {1600, 600},
       1},
  };
  for (const ScalerCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::CanvasScaler scaler;
    scaler.uiScaleMode = c.mode;
    scaler.screenMatchMode = c.match;
    scaler.referenceResolution = c.reference;
    scaler.matchWidthOrHeight = c.matchWidthOrHeight;
    EXPECT_NEAR(scaler.ComputeScale(c.screen), c.factor, 1e-4f);
  }
}

// The scaler's factor sizes the overlay canvas: a 1600 x 600 screen against an 800 x 600
// reference matched on width is an 800 x 300 canvas scaled by 2.
TEST_F(UiLayout, ScaledOverlayCanvasFillsTheScreen) {
  Screen::SetSize(1600, 600);
  auto* canvas = ui_test::OverlayCanvas();
  // The reference and the match keep their defaults, so the expected factor of 2 depends on those
  // too.
  auto* scaler = canvas->sceneObject()->AddComponent<engine::CanvasScaler>();
  scaler->uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
  canvas->Refresh(true);
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2);
  // The rectangle is in canvas units around a centred pivot, while the world corners below are in
  // screen pixels: 800 * 2 = 1600.
  EXPECT_TRUE(RectNear(Ui(canvas->sceneObject())->rect(), {-400, -150, 800, 300}));
  Vec3 corners[4];
  Ui(canvas->sceneObject())->GetWorldCorners(corners);
  EXPECT_EQ(corners[0], Vec3(0, 0, 0));
  EXPECT_EQ(corners[2], Vec3(1600, 600, 0));
}

// Meshes are built again only for what changed: a colour, a rectangle that follows the screen.
TEST_F(UiLayout, OnlyChangedGraphicsRebuild) {
  Screen::SetSize(400, 300);
  auto* canvas = ui_test::OverlayCanvas();
  auto* fixed = ui_test::Solid(canvas->sceneObject(), {1, 0, 0, 1}, {0, 0}, {0, 0}, {10, 10});
  auto* stretched = ui_test::Solid(canvas->sceneObject(), {0, 1, 0, 1}, {0, 0}, {1, 1}, {0, 0});
  auto* tinted = ui_test::Solid(canvas->sceneObject(), {0, 0, 1, 1}, {1, 1}, {1, 1}, {10, 10});
  canvas->Refresh(true);
  // Reads the live counters at each call, so a result can be compared with an earlier snapshot.
  const auto builds = [&] {
    return std::array<std::uint64_t, 3>{fixed->meshBuilds(), stretched->meshBuilds(),
                                        tinted->meshBuilds()};
  };
  // Taken after the first refresh, so the checks count only later builds, however many the setup
  // needed.
  const auto start = builds();
  canvas->Refresh(true);
  EXPECT_EQ(builds(), start);
  EXPECT_EQ(canvas->replacedLastRefresh(), 0);

  tinted->SetColor({1, 1, 1, 1});
  canvas->Refresh(true);
  EXPECT_EQ(builds(), (std::array<std::uint64_t, 3>{start[0], start[1], start[2] + 1}));

  // The screen grows: the stretched one is built again, the upper-right one moves.
  Screen::SetSize(800, 300);
  canvas->Refresh(true);
  // The tinted one's extra build is still the one from its colour change: moving it from x 390 to
  // 790 adds none.
  EXPECT_EQ(builds(), (std::array<std::uint64_t, 3>{start[0], start[1] + 1, start[2] + 1}));
  EXPECT_EQ(canvas->replacedLastRefresh(), 2);  // the lower-left one stays put
}

// Graphics that do not overlap may move next to others of their material and texture; what
// overlaps keeps its tree order.
TEST(CanvasBatches, NonOverlappingGraphicsJoinTheirBatch) {
  using engine::BatchCandidate;
  // Only left and overLeft overlap, in the square from 5 to 10. The others are clear of each
  // other.
  const Rect left{0, 0, 10, 10}, right{20, 0, 10, 10}, far{40, 0, 10, 10}, overLeft{5, 5, 10, 10};
  const struct {
    const char* name;
    // Each item is a rectangle and its batch number, listed in tree order.
    std::vector<BatchCandidate> items;
    // Indices into items in the expected drawing order. In "apart", item 2 shares batch 1 with
    // item 0 and touches nothing between, so it moves forward and two batches replace three. In
    // the chain, the last item overlaps the one before it, and moving it would draw it underneath.
    std::vector<std::uint32_t> order;
  } cases[] = {
      {"apart", {{left, 1}, {right, 2}, {far, 1}}, {0, 2, 1}},
      {"a chain of overlaps", {{left, 1}, {overLeft, 2}, {{10, 10, 10, 10}, 1}}, {0, 1, 2}},
      {"one overlap, one apart", {{left, 1}, {overLeft, 2}, {far, 1}}, {0, 2, 1}},
      {"same batch overlapping", {{left, 1}, {overLeft, 1}, {right, 2}}, {0, 1, 2}},
      {"a large one covers all", {{left, 1}, {{-1000, -1000, 5000, 5000}, 2}, {far, 1}}, {0, 1, 2}},
      {"not a number", {{left, 1}, {{NAN, 0, 1, 1}, 2}}, {0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint32_t> order;
    engine::OrderForBatching(c.items, order);
    EXPECT_EQ(order, c.order);
  }
}

}  // namespace
