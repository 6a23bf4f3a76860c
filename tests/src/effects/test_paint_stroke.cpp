#include <gtest/gtest.h>

#include <vector>

#include "src/effects/paint_stroke.h"

namespace {

using engine::Vec2;
using mossbay::PaintStroke;

// Stamps fall every `spacing` pixels along each segment, the walked remainder carried over; a
// repeated point stamps nothing; a spacing of 0 counts as 1.
TEST(PaintStroke, StampsAreSpacedAlongSegmentsWithTheCarriedRemainder) {
  struct Step {
    Vec2 point;
    std::vector<float> stampX;  // y stays 0
    float remainder;
  };
  struct Case {
    const char* name;
    unsigned spacing;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
      {"ten pixels at three", 3, {{{0, 0}, {0}, 0}, {{10, 0}, {3, 6, 9}, 1}, {{12, 0}, {12}, 0}}},
      {"shorter than the spacing", 3, {{{0, 0}, {0}, 0}, {{2, 0}, {}, 2}, {{3, 0}, {3}, 0}}},
      {"a repeated point", 2, {{{0, 0}, {0}, 0}, {{0, 0}, {}, 0}, {{4, 0}, {2, 4}, 0}}},
      {"spacing zero is one", 0, {{{0, 0}, {0}, 0}, {{3, 0}, {1, 2, 3}, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PaintStroke stroke;
    std::vector<Vec2> stamps;
    for (const Step& s : c.steps) {
      stroke.Add(s.point, c.spacing, stamps);
      ASSERT_EQ(stamps.size(), s.stampX.size());
      for (std::size_t i = 0; i < stamps.size(); ++i) {
        EXPECT_FLOAT_EQ(stamps[i].x, s.stampX[i]);
        EXPECT_FLOAT_EQ(stamps[i].y, 0);
      }
      EXPECT_FLOAT_EQ(stroke.remainder, s.remainder);
    }
  }
}

// A segment to a point far away, or not a number, ends instead of looping for ever.
TEST(PaintStroke, FarAndBrokenSegmentsAreBounded) {
  PaintStroke stroke;
  std::vector<Vec2> stamps;
  stroke.Add({0, 0}, 1, stamps);
  stroke.Add({1e30f, 0}, 1, stamps);
  EXPECT_LE(stamps.size(), 1u << 16);
  stroke.Add({NAN, 0}, 1, stamps);
  EXPECT_TRUE(stamps.empty());
}

}  // namespace
