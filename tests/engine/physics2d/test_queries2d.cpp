/*
 * Checks the 2D physics queries (ray casts, point and circle overlaps) against a small fixed
 * scene, then how the world treats colliders it cannot hold. The fixture lays out the shapes anew
 * for each test, and the query tests compare collider names with hand-worked positions. The
 * queries run straight after the set-up, with no step in between. The later tests step the world
 * first, because they look at which shapes and bodies were admitted and what was logged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/engine/physics2d/physics2d_fixture.h"

namespace {

using engine::BoxCollider2D;
using engine::CircleCollider2D;
using engine::Collider2D;
using engine::EdgeCollider2D;
using engine::Physics2D;
using engine::PolygonCollider2D;
using engine::Vec2;
using physics2d_test::Physics2DTest;

// Box spans x -0.5 to 0.5, Ball 2.5 to 3.5 and Zone starts at 5.5, so a ray along y = 0 meets them
// in that order. Moving a shape changes the expected distances in the tests below.
class Queries2D : public Physics2DTest {
 public:
  void SetUp() override {
    Physics2DTest::SetUp();
    Put<BoxCollider2D>("Box", {0, 0});
    // Ball alone sits on layer 8; the others stay on layer 0, which lets a mask single it out or
    // drop it.
    Put<CircleCollider2D>("Ball", {3, 0}, 8);
    Put<BoxCollider2D>("Zone", {6, 0})->isTrigger = true;
    // An L: the notch at the upper right is outside.
    Put<PolygonCollider2D>("L", {0, 5})->points = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    Put<EdgeCollider2D>("Floor", {0, -3})->points = {{-2, 0}, {2, 0}};
  }
  // Joins the names in the order given, so one string comparison checks both the set of hits and
  // their order. No hits give an empty string.
  static std::string Names(const std::vector<engine::RaycastHit2D>& hits) {
    std::string s;
    for (const auto& h : hits) s += (s.empty() ? "" : ",") + h.collider->sceneObject()->name();
    return s;
  }
};

// Ray casts: hit order and distances, layer masks, triggers, limited lengths, a start inside
// a collider, and rays that cannot be cast.
TEST_F(Queries2D, RaysFindHitsInOrderWithinMasksAndLengths) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* label;
    Vec2 origin, direction;
    float distance;
    int mask;
    bool triggers;
    const char* hits;
    // Compared only when the single cast hits, so the 0 in rows without hits is a filler.
    float firstDistance;
  };
  // Distances are world units whatever the direction's length: {10, 0} with limit 5 reaches Box at
  // 4.5 but not Ball at 7.5. A ray does not report the collider it starts in, while a zero
  // direction acts as a point test with distance 0.
  const Case cases[] = {
      {"all layers", {-5, 0}, {1, 0}, inf, engine::kAllLayers, true, "Box,Ball,Zone", 4.5f},
      {"layer 8 only", {-5, 0}, {1, 0}, inf, 1 << 8, true, "Ball", 7.5f},
      {"without triggers", {-5, 0}, {1, 0}, inf, engine::kAllLayers, false, "Box,Ball", 4.5f},
      {"too short", {-5, 0}, {1, 0}, 4.f, engine::kAllLayers, true, "", 0},
      {"unnormalised direction", {-5, 0}, {10, 0}, 5.f, engine::kAllLayers, true, "Box", 4.5f},
      {"starting inside", {0, 0}, {1, 0}, inf, engine::kAllLayers, true, "Ball,Zone", 2.5f},
      {"an edge from above", {0, -1}, {0, -1}, inf, engine::kAllLayers, true, "Floor", 2.f},
      {"into the notch and on", {1.5f, 8}, {0, -1}, inf, engine::kAllLayers, true, "L,Floor", 2.f},
      {"no direction, nothing under it", {-5, 0}, {0, 0}, inf, engine::kAllLayers, true, "", 0},
      {"no direction over the ball", {3, 0.2f}, {0, 0}, inf, engine::kAllLayers, true, "Ball", 0},
      {"NaN origin", {nan, 0}, {1, 0}, inf, engine::kAllLayers, true, "", 0},
      {"NaN distance", {-5, 0}, {1, 0}, nan, engine::kAllLayers, true, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The switch is static, so every row sets it before its two queries instead of inheriting the
    // previous row's value.
    Physics2D::SetQueriesHitTriggers(c.triggers);
    auto all = Physics2D::RaycastAll(c.origin, c.direction, c.distance, c.mask);
    EXPECT_EQ(Names(all), c.hits);
    auto first = Physics2D::Raycast(c.origin, c.direction, c.distance, c.mask);
    // The single cast and the full one must agree on whether anything was hit.
    EXPECT_EQ(bool(first), !all.empty());
    if (first) {
      EXPECT_NEAR(first.distance, c.firstDistance, 1e-3f);
    }
  }
}

// Overlap tests: points and circles against boxes, circles, triggers and a concave outline.
TEST_F(Queries2D, OverlapsFindTheCollidersUnderPointsAndCircles) {
  auto name = [](Collider2D* c) { return c ? c->sceneObject()->name() : std::string("-"); };
  EXPECT_EQ(name(Physics2D::OverlapPoint({0.2f, 0.2f})), "Box");
  EXPECT_EQ(name(Physics2D::OverlapPoint({3, 0.4f})), "Ball");
  EXPECT_EQ(name(Physics2D::OverlapPoint({3, 0}, ~(1 << 8))), "-");
  EXPECT_EQ(name(Physics2D::OverlapPoint({6, 0})), "Zone");
  EXPECT_EQ(name(Physics2D::OverlapPoint({1.5f, 6.5f})), "-");  // the notch
  EXPECT_EQ(name(Physics2D::OverlapPoint({0.5f, 6.5f})), "L");
  EXPECT_EQ(name(Physics2D::OverlapPoint({1.5f, 5.5f})), "L");
  EXPECT_EQ(name(Physics2D::OverlapPoint({1.5f, 1.5f})), "-");
  // Radius 1.1 covers x 0.4 to 2.6 and touches Box at 0.5 and Ball at 2.5; radius 0.9 covers 0.6
  // to 2.4 and fits in the gap.
  auto around = Physics2D::OverlapCircleAll({1.5f, 0}, 1.1f);
  ASSERT_EQ(around.size(), 2u);
  EXPECT_EQ(name(Physics2D::OverlapCircle({1.5f, 0}, 0.9f)), "-");
  EXPECT_TRUE(Physics2D::OverlapCircleAll({0, 0}, std::nanf("")).empty());
}

// Broken sizes and outlines leave a collider out of the world with a warning and nothing else:
// no abort inside Box2D, no hit, no effect on its neighbours.
TEST_F(Queries2D, BrokenShapesStayOutOfTheWorld) {
  const float nan = std::nanf("");
  auto* flat = Put<BoxCollider2D>("Flat", {20, 0});
  flat->size = {0, 1};
  auto* lost = Put<BoxCollider2D>("Lost", {22, 0});
  lost->size = {nan, 1};
  auto* dot = Put<CircleCollider2D>("Dot", {24, 0});
  dot->radius = 0;
  auto* line = Put<PolygonCollider2D>("Line", {26, 0});
  // Three points on one line enclose no area.
  line->points = {{0, 0}, {1, 0}, {2, 0}};
  auto* few = Put<PolygonCollider2D>("Few", {28, 0});
  few->points = {{0, 0}, {nan, 1}, {1, 1}};
  auto* crossed = Put<PolygonCollider2D>("Bow", {30, 0});
  // The outline crosses itself at (0.5, 0.5). Bow is missing from the list checked below, so the
  // test accepts it in the world or out of it.
  crossed->points = {{0, 0}, {1, 1}, {1, 0}, {0, 1}};
  auto* stub = Put<EdgeCollider2D>("Stub", {32, 0});
  stub->points = {{0, 0}, {0, 0}};
  auto* body = stub->sceneObject()->AddComponent<engine::Rigidbody2D>();
  // A NaN mass must not spread into the body's position, which is checked at the end.
  body->mass = nan;
  Steps(5);
  for (Collider2D* c : std::vector<Collider2D*>{flat, lost, dot, line, few, stub}) {
    EXPECT_FALSE(c->IsInWorld()) << c->sceneObject()->name();
  }
  EXPECT_TRUE(Logged("no usable shape"));
  // Starts at x = 15, past the fixture's shapes, and runs along the row of broken ones.
  auto hits = Physics2D::RaycastAll({15, 0.5f}, {1, 0});
  for (const auto& h : hits) EXPECT_EQ(h.collider->sceneObject()->name(), "Bow");
  EXPECT_TRUE(std::isfinite(body->position().y));
}

}  // namespace

namespace {

// A document with more colliders than the world holds: the rest stay out with one log line,
// and the world still steps.
TEST_F(Physics2DTest, TheWorldRefusesBodiesPastItsLimit) {
  // Rows of 200, two units apart: pebble 201 lands at (2, 2). The default radius of 0.5 keeps
  // neighbours from touching.
  for (int i = 0; i < engine::Physics2D::kMaxBodies + 20; ++i) {
    auto* o = engine::SceneObject::Create("Pebble");
    o->transform()->SetPosition({float(i % 200) * 2, float(i / 200) * 2, 0});
    o->AddComponent<engine::CircleCollider2D>();
  }
  Steps(2);
  // The pebbles fill one body fewer than the constant, so 21 of them stay out, yet they share a
  // single log line.
  EXPECT_EQ(engine::Physics2D::BodyCount(), engine::Physics2D::kMaxBodies - 1);
  EXPECT_EQ(CountLogged("bodies and colliders stay out"), 1);
}

}  // namespace
