#include "src/bridge/math/qz_utils_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace mossbay {
namespace {

using engine::Vec2;
using engine::Vec3;

// Even-odd containment, including a concave polygon's notch.
TEST(QZUtilsGeometryTest, PointInPolygon) {
  const std::vector<Vec2> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // An L shape: the top-right quarter is outside.
  const std::vector<Vec2> ell = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  struct Case {
    const std::vector<Vec2>* polygon;
    Vec2 point;
    bool inside;
  };
  for (const Case& c : {Case{&square, {0.5f, 0.5f}, true}, Case{&square, {1.5f, 0.5f}, false},
                        Case{&square, {0.5f, -0.1f}, false}, Case{&ell, {0.5f, 1.5f}, true},
                        Case{&ell, {1.5f, 0.5f}, true}, Case{&ell, {1.5f, 1.5f}, false}}) {
    EXPECT_EQ(QZUtils::IsPointInPoly(c.point, *c.polygon), c.inside)
        << c.point.x << "," << c.point.y;
  }
  EXPECT_FALSE(QZUtils::IsPointInPoly({0, 0}, std::vector<Vec2>{}));
}

// The foot on the segment when the projection falls on it (start excluded, end included),
// otherwise the nearer end.
TEST(QZUtilsGeometryTest, ClosestPointOnSegment) {
  struct Case {
    Vec2 a, b, point;
    bool onSegment;
    Vec2 closest;
    float distance;
  };
  for (const Case& c : {
           Case{{0, 0}, {10, 0}, {5, 3}, true, {5, 0}, 3},
           Case{{0, 0}, {10, 0}, {5, -3}, true, {5, 0}, 3},
           Case{{0, 0}, {10, 0}, {-2, 0}, false, {0, 0}, 2},
           Case{{0, 0}, {10, 0}, {0, 3}, false, {0, 0}, 3},
           Case{{0, 0}, {10, 0}, {10, 4}, true, {10, 0}, 4},
           Case{{0, 0}, {10, 0}, {12, 0}, false, {10, 0}, 2},
           Case{{0, 0}, {3, 4}, {0, 5}, true, {2.4f, 3.2f}, 3},
           Case{{1, 1}, {1, 1}, {1, 3}, false, {1, 1}, 2},  // a point-sized segment
       }) {
    Vec2 closest{-1, -1};
    float distance = -1;
    EXPECT_EQ(QZUtils::ClosestPointOnLine(c.a, c.b, c.point, closest, distance), c.onSegment)
        << c.point.x << "," << c.point.y;
    EXPECT_NEAR(closest.x, c.closest.x, 1e-5f);
    EXPECT_NEAR(closest.y, c.closest.y, 1e-5f);
    EXPECT_NEAR(distance, c.distance, 1e-5f);
  }
}

TEST(QZUtilsGeometryTest, SideOfLineAndIntersection) {
  EXPECT_FLOAT_EQ(QZUtils::IsPointOnLine({5, 5}, {0, 0}, {10, 10}), 0);
  // Left of start->end is positive, right negative.
  EXPECT_FLOAT_EQ(QZUtils::IsPointOnLine({0, 5}, {0, 0}, {10, 0}), 50);
  EXPECT_FLOAT_EQ(QZUtils::IsPointOnLine({3, -5}, {0, 0}, {10, 0}), -50);

  const Vec2 cross = QZUtils::CalcLineIntersection({0, 0}, {1, 0}, {2, -1}, {2, 1});
  EXPECT_FLOAT_EQ(cross.x, 2);
  EXPECT_FLOAT_EQ(cross.y, 0);
  const Vec2 diagonal = QZUtils::CalcLineIntersection({0, 0}, {1, 1}, {0, 2}, {2, 0});
  EXPECT_FLOAT_EQ(diagonal.x, 1);
  EXPECT_FLOAT_EQ(diagonal.y, 1);
  const Vec2 parallel = QZUtils::CalcLineIntersection({0, 0}, {1, 0}, {0, 1}, {1, 1});
  EXPECT_FALSE(std::isfinite(parallel.x) && std::isfinite(parallel.y));
}

// Counter-clockwise turns are positive; anti-parallel is -180; the 3D form drops z.
TEST(QZUtilsGeometryTest, SignedIncludedAngle) {
  struct Case {
    Vec2 from, to;
    float degrees;
  };
  for (const Case& c :
       {Case{{1, 0}, {0, 1}, 90}, Case{{0, 1}, {1, 0}, -90}, Case{{1, 0}, {2, 0}, 0},
        Case{{1, 0}, {-3, 0}, -180}, Case{{1, 0}, {1, 1}, 45}, Case{{1, 0}, {1, -1}, -45},
        Case{{0, 0}, {1, 0}, 0}}) {
    EXPECT_NEAR(QZUtils::CalcIncludedAngle(c.from, c.to), c.degrees, 1e-4f)
        << c.to.x << "," << c.to.y;
  }
  EXPECT_NEAR(QZUtils::CalcIncludedAngle(Vec3(1, 0, 5), Vec3(0, 1, -3)), 90, 1e-4f);
}

// One pass round the ring drops nearly collinear points; an unlink made while at the first
// point ends the pass.
TEST(QZUtilsGeometryTest, OptimizePolygonDropsCollinearPoints) {
  struct Case {
    std::vector<Vec2> points;
    float tolerance;
    std::vector<Vec2> expected;
  };
  const std::vector<Case> cases = {
      {{{0, 0}, {1, 0}, {2, 0}, {2, 2}}, 1, {{0, 0}, {2, 0}, {2, 2}}},
      {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 1, {{0, 0}, {2, 0}, {2, 2}, {0, 2}}},
      // The pass stops after the first unlink at the head: (2,0) stays.
      {{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 3}}, 1, {{0, 0}, {2, 0}, {3, 0}, {3, 3}}},
      // The head itself is collinear: the result starts at the point before it.
      {{{1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}, 1, {{0, 0}, {2, 0}, {2, 2}, {0, 2}}},
      {{{4, 5}}, 1, {{4, 5}}},
      {{{0, 0}, {1, 1}}, 1, {{0, 0}}},
      {{{0, 0}, {1, 0}, {2, 0}, {2, 2}}, 0, {{0, 0}, {1, 0}, {2, 0}, {2, 2}}},
  };
  for (const Case& c : cases) {
    std::vector<Vec2> result = {{9, 9}};
    QZUtils::OptimizePolygon(c.points, result, c.tolerance);
    EXPECT_EQ(result, c.expected) << c.points.size() << " points";
  }
  std::vector<Vec2> result = {{9, 9}};
  QZUtils::OptimizePolygon(std::vector<Vec2>{}, result);
  EXPECT_TRUE(result.empty());
}

}  // namespace
}  // namespace mossbay
