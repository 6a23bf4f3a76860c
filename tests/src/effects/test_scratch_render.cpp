#include <gtest/gtest.h>

#include <vector>

#include "src/effects/scratch_render.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Vec2;
using mossbay::JXScratchRender;

JXScratchRender Line(int points, float with = 1, float minWith = 0.001f) {
  JXScratchRender t;
  t.SetProperties(nullptr, with, 0.05f, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 0, 0, 1}, 0, 0.02f,
                  minWith);
  for (int i = 0; i < points; ++i) t.AddNewPoint({0.1f * i, 0.5f});
  return t;
}

// The trail draws 12 vertices per point beyond two, keeps at most 12 points, and is not drawn
// with fewer than three.
TEST(ScratchRender, VertexCountsAndCapacity) {
  struct Case {
    int points, vertices;
  };
  for (Case c : {Case{2, 0}, Case{3, 12}, Case{12, 120}, Case{13, 120}}) {
    JXScratchRender t = Line(c.points);
    EXPECT_EQ(t.BuildVertices(), c.vertices) << c.points;
    EXPECT_EQ(t.CanRender(), c.points > 2);
  }
  JXScratchRender t = Line(13);
  EXPECT_EQ(t.points().size(), 12u);
  EXPECT_FLOAT_EQ(t.points().front().x, 0.1f);  // the first point went
}

// The half-width grows with the point's place from the tail, never below the minimum; the head
// tip lies forward along the last direction.
TEST(ScratchRender, TapersFromHeadToTail) {
  JXScratchRender t = Line(12, 0.12f);
  t.BuildVertices();
  const auto& v = t.vertices();
  EXPECT_NEAR(v[2].Vertexes.y - 0.5f, 0.01f, 1e-6f);   // upper edge at point 1
  EXPECT_NEAR(v[55].Vertexes.y - 0.5f, 0.1f, 1e-6f);   // upper edge at point 10
  EXPECT_NEAR(v[58].Vertexes.x, 1.1f + 0.05f, 1e-6f);  // the head tip
  JXScratchRender thin = Line(12, 0);
  thin.BuildVertices();
  EXPECT_NEAR(thin.vertices()[55].Vertexes.y - 0.5f, 0.001f, 1e-6f);
}

// AddScratch lays 12 points evenly from start to end.
TEST(ScratchRender, AddScratchSpacesTwelvePoints) {
  JXScratchRender t;
  t.AddScratch({0, 0}, {1.1f, 0});
  ASSERT_EQ(t.points().size(), 12u);
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(t.points()[i].x, 0.1f * i, 1e-6f);
}

using ScratchDieOut = testing_support::EngineTest;

// With a die-out interval of 0.02 s and frames of 1/60 s a full trail loses one point every
// second frame and is no longer drawn after 20 frames.
TEST_F(ScratchDieOut, FullTrailDiesOutInTwentyFrames) {
  JXScratchRender t = Line(12);
  std::vector<int> counts;
  for (int frame = 1; frame <= 21; ++frame) {
    Frames(1);
    const bool drawn = t.CanRender();
    t.Render();
    if (frame <= 20) {
      EXPECT_TRUE(drawn) << frame;
    } else {
      EXPECT_FALSE(drawn) << frame;
    }
    counts.push_back(static_cast<int>(t.points().size()));
  }
  EXPECT_EQ(counts[0], 12);
  EXPECT_EQ(counts[1], 11);
  EXPECT_EQ(counts[3], 10);
  EXPECT_EQ(counts[19], 2);
}

}  // namespace
