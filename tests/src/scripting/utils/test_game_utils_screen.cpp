#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "src/scripting/utils/game_utils_screen.h"
#include "src/scripting/utils/game_utils_types.h"
#include "tests/support/engine_fixture.h"

namespace {

namespace G = mossbay::GameUtils;
using engine::SceneObject;
using engine::Vec3;
using mossbay::AnchorType;

void ExpectVec(Vec3 got, Vec3 want, const std::string& what = {}) {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

// A 200 x 100 screen seen by an orthographic main camera at the origin that shows 20 x 10
// world units: the corners are (-10, -5) and (10, 5), ten pixels to a unit.
class GameUtilsScreen : public testing_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Screen::SetSize(200, 100);
    SceneObject* o = SceneObject::Create("MainCamera");
    o->SetTag(engine::Camera::kMainTag);
    o->transform()->SetPosition({0, 0, -10});
    camera = o->AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 5;
  }

  // An object under a parent at (-2, 0, 0): the screen's left edge is at x = -8 there.
  engine::Transform* Shifted(Vec3 local = Vec3{0}) {
    SceneObject* parent = SceneObject::Create("Parent");
    parent->transform()->SetPosition({-2, 0, 0});
    SceneObject* o = SceneObject::Create("Mover");
    o->transform()->SetParent(parent->transform(), false);
    o->transform()->SetLocalPosition(local);
    return o->transform();
  }

  engine::Camera* camera = nullptr;
};

// Corners and screen fractions in world space and in an object's parent space.
TEST_F(GameUtilsScreen, CornersAndScreenPoints) {
  ExpectVec(*G::GetBottomLeft(), {-10, -5, -10});
  ExpectVec(*G::GetTopRight(), {10, 5, -10});
  engine::Transform* t = Shifted();
  ExpectVec(*G::GetBottomLeft(t), {-8, -5, -10});
  ExpectVec(*G::GetTopRight(t, false), {12, 5, -10});
  EXPECT_EQ(*G::GetScreenPoint2D(), engine::Vec2(0, 0));
  EXPECT_EQ(*G::GetScreenPoint2D(0.25f, 1), engine::Vec2(-5, 5));
}

// Every anchor with a one-sided size (margin = the diagonal, 2 world units) lands beyond its
// edge in the parent space, plus the offset; Center and unknown anchors as the rules say.
TEST_F(GameUtilsScreen, OutScreenPositionPerAnchor) {
  engine::Transform* t = Shifted({1, 1, 1});
  const Vec3 offset{0.5f, 0.25f, 1};
  // Parent space: L = -8, R = 12, B = -5, T = 5.
  struct Case {
    int anchor;
    Vec3 want;
  };
  const Case cases[] = {
      {0, {-10, -7, 0}}, {1, {14, -7, 0}}, {2, {14, 7, 0}},  {4, {-10, 0, 0}}, {5, {0, 7, 0}},
      {6, {0, -7, 0}},   {7, {14, 0, 0}},  {8, {-10, 7, 0}}, {9, {0, 0, 0}},   {-1, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    const auto p = G::SetTransformOutScreen2D(t, 2, 0, AnchorType{c.anchor}, offset);
    ASSERT_TRUE(p);
    ExpectVec(*p, c.want + offset, "anchor " + std::to_string(c.anchor));
    ExpectVec(t->localPosition(), *p);
  }
  t->SetLocalPosition({1, 1, 1});
  ExpectVec(*G::SetTransformOutScreen2D(t, 2, 0, AnchorType::Center, offset), G::ErrVector3);
  ExpectVec(t->localPosition(), {1, 1, 1});
  ExpectVec(*G::SetTransformOutScreen2D(t, 2, 0, AnchorType::Left, offset, false),
            Vec3{-10, 0, 0} + offset);
  ExpectVec(t->localPosition(), {1, 1, 1});
  EXPECT_FALSE(G::SetTransformOutScreen2D(nullptr, 2, 0, AnchorType::Left));
}

// A full size (3 x 4, diagonal 5) counts in screen pixels: the margin is the world size of
// 5 pixels (0.5 units) however the camera stands, so the object still ends beyond the edge.
TEST_F(GameUtilsScreen, FullSizeMarginIsTheWorldSizeOfTheDiagonal) {
  engine::Transform* t = Shifted();
  ExpectVec(*G::SetTransformOutScreen2D(t, 3, 4, AnchorType::Right), {12.5f, 0, 0});
  ExpectVec(*G::SetTransformOutScreen2D(t, 3, 4, AnchorType::BottomLeft), {-8.5f, -5.5f, 0});
  camera->transform()->SetPosition({100, 50, -10});
  ExpectVec(*G::SetTransformOutScreen2D(t, 3, 4, AnchorType::Right), {112.5f, 0, 0});
}

// The parent moves so that the child lands beyond the edge, the offset counted once.
TEST_F(GameUtilsScreen, ParentMovePlacesTheChild) {
  SceneObject* parent = SceneObject::Create("Parent");
  parent->transform()->SetPosition({1, 1, 0});
  SceneObject* child = SceneObject::Create("Child");
  child->transform()->SetParent(parent->transform(), false);
  child->transform()->SetLocalPosition({0.5f, 0, 0});
  engine::Transform* c = child->transform();
  engine::Transform* p = parent->transform();

  ASSERT_TRUE(G::SetTransformOutScreenByParent2D(c, p, 2, 0, AnchorType::Right, {1, 0, 0}));
  // The right edge x = 10 in the world, plus the margin 2, plus the offset 1.
  EXPECT_NEAR(c->position().x, 13, 1e-4f);
  ExpectVec(p->localPosition(), {12.5f, 1, 0});
  for (auto [tf, par, anchor] : {std::tuple{c, p, AnchorType::Center},
                                 std::tuple{c, (engine::Transform*)nullptr, AnchorType::Left},
                                 std::tuple{(engine::Transform*)nullptr, p, AnchorType::Left}}) {
    EXPECT_TRUE(G::SetTransformOutScreenByParent2D(tf, par, 2, 0, anchor));
  }
  ExpectVec(p->localPosition(), {12.5f, 1, 0});
}

// Without a main camera the corners have no answer, the placement answers ErrVector3 and the
// parent move reports its failure; nothing moves.
TEST_F(GameUtilsScreen, NoMainCamera) {
  camera->sceneObject()->SetTag("Untagged");
  engine::Transform* t = Shifted({1, 2, 3});
  EXPECT_FALSE(G::GetBottomLeft());
  EXPECT_FALSE(G::GetTopRight(t));
  EXPECT_FALSE(G::GetScreenPoint2D());
  ExpectVec(*G::SetTransformOutScreen2D(t, 2, 0, AnchorType::Left), G::ErrVector3);
  EXPECT_FALSE(G::SetTransformOutScreenByParent2D(t, t->parent(), 2, 0, AnchorType::Left));
  ExpectVec(t->localPosition(), {1, 2, 3});
  ExpectVec(t->parent()->localPosition(), {-2, 0, 0});
}

// The grid holds the centre, then the row, column and corner points whose spacing is not 0.
TEST(GameUtilsGrid, NinePositions) {
  const Vec3 c{1, 1, 1};
  struct Case {
    Vec3 distance;
    std::vector<Vec3> want;
  };
  const Case cases[] = {
      {{0, 0, 7}, {c}},
      {{3, 0, 0}, {c, {-2, 1, 1}, {4, 1, 1}}},
      {{0, 2, 0}, {c, {1, 3, 1}, {1, -1, 1}}},
      {{3, 2, 0},
       {c,
        {-2, 1, 1},
        {4, 1, 1},
        {1, 3, 1},
        {1, -1, 1},
        {-2, 3, 1},
        {4, 3, 1},
        {4, -1, 1},
        {-2, -1, 1}}},
  };
  for (const Case& k : cases) {
    std::vector<Vec3> list{{9, 9, 9}};
    G::Get9Position2D(c, k.distance, list);
    EXPECT_EQ(list, k.want);
  }
  std::vector<Vec3> list;
  G::Get9Position2D(c, 3, 0, list);
  EXPECT_EQ(list.size(), 3u);
}

}  // namespace
