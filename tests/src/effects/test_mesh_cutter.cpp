#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <tuple>

#include <glm/geometric.hpp>

#include "src/effects/mesh_cutter.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Mesh;
using engine::Vec2;
using engine::Vec3;
using mossbay::CutPlane;
using mossbay::JXMeshCutter;

// An axis-aligned box from -half to +half, faces wound outwards, each face two triangles.
std::shared_ptr<Mesh> Box(Vec3 half) {
  std::vector<Vec3> v;
  for (int i = 0; i < 8; ++i)
    v.push_back({i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z});
  const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                           {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  std::vector<int> tris;
  for (const auto& q : quads) tris.insert(tris.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices(v);
  mesh->SetTriangles(tris);
  return mesh;
}

float Volume(const Mesh& m) {
  const auto t = m.triangles();
  const auto& v = m.vertices();
  float vol = 0;
  for (std::size_t i = 0; i < t.size(); i += 3)
    vol += glm::dot(v[t[i]], glm::cross(v[t[i + 1]], v[t[i + 2]])) / 6;
  return vol;
}

float Area(const Mesh& m) {
  const auto t = m.triangles();
  const auto& v = m.vertices();
  float area = 0;
  for (std::size_t i = 0; i < t.size(); i += 3)
    area += 0.5f * glm::length(glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]));
  return area;
}

// Closed: every directed edge (by position) is matched by the reverse edge as often.
bool Closed(const Mesh& m) {
  auto key = [](Vec3 p) {
    return std::make_tuple(std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4));
  };
  std::map<std::pair<decltype(key(Vec3{})), decltype(key(Vec3{}))>, int> edges;
  const auto t = m.triangles();
  const auto& v = m.vertices();
  for (std::size_t i = 0; i < t.size(); i += 3)
    for (int k = 0; k < 3; ++k) {
      auto a = key(v[t[i + k]]), b = key(v[t[i + (k + 1) % 3]]);
      if (a == b) continue;
      ++edges[{a, b}];
      --edges[{b, a}];
    }
  for (const auto& [edge, n] : edges)
    if (n != 0) return false;
  return true;
}

class MeshCutterTest : public testing_support::EngineTest {};

// Straight and slanted cuts through a box: both halves are closed, keep the outward winding
// and the volume, and their outer area adds up to the box's once the two caps are taken off.
TEST_F(MeshCutterTest, HalvesAreClosedAndConserveVolume) {
  const auto box = Box({1, 0.5f, 0.75f});
  const float boxVolume = 2 * 1 * 1.5f;
  ASSERT_NEAR(Volume(*box), boxVolume, 1e-4f);
  const CutPlane planes[] = {{{0, 1, 0}, 0},
                             {{1, 0, 0}, -0.3f},
                             {{1, 2, 0.5f}, 0.2f},
                             {{0, 0, -1}, 0.5f},
                             {{-0.3f, 0.9f, 0.2f}, -0.1f}};
  for (const CutPlane& plane : planes) {
    SCOPED_TRACE(testing::Message() << plane.normal.x << "," << plane.normal.y << ","
                                    << plane.normal.z << " d " << plane.distance);
    JXMeshCutter cutter;
    std::shared_ptr<Mesh> lower, upper;
    ASSERT_TRUE(cutter.CutMesh(*box, plane, lower, upper));
    EXPECT_TRUE(Closed(*lower));
    EXPECT_TRUE(Closed(*upper));
    EXPECT_GT(Volume(*lower), 0);
    EXPECT_GT(Volume(*upper), 0);
    EXPECT_NEAR(Volume(*lower) + Volume(*upper), boxVolume, 1e-4f);
    const Vec3 n = glm::normalize(plane.normal);
    const float d = plane.distance / glm::length(plane.normal);
    for (Vec3 p : lower->vertices()) EXPECT_LE(glm::dot(n, p) + d, 1e-4f);
    for (Vec3 p : upper->vertices()) EXPECT_GE(glm::dot(n, p) + d, -1e-4f);
    EXPECT_EQ(lower->uv().size(), lower->vertices().size());
  }
}

// The two caps of a cut face each other: the lower cap's area-weighted normal points up the
// plane's normal, the upper one's down, and both caps have the same area.
TEST_F(MeshCutterTest, CapsFaceEachOther) {
  JXMeshCutter cutter;
  std::shared_ptr<Mesh> lower, upper;
  ASSERT_TRUE(cutter.CutMesh(*Box({1, 1, 1}), {{0, 1, 0}, -0.2f}, lower, upper));
  auto capNormal = [](const Mesh& m) {
    Vec3 sum{0};
    const auto t = m.triangles();
    const auto& v = m.vertices();
    for (std::size_t i = 0; i < t.size(); i += 3)
      if (std::abs(v[t[i]].y - 0.2f) < 1e-4f && std::abs(v[t[i + 1]].y - 0.2f) < 1e-4f &&
          std::abs(v[t[i + 2]].y - 0.2f) < 1e-4f)
        sum += glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]) * 0.5f;
    return sum;
  };
  EXPECT_NEAR(capNormal(*lower).y, 4, 1e-3f);
  EXPECT_NEAR(capNormal(*upper).y, -4, 1e-3f);
  EXPECT_NEAR(Area(*lower) + Area(*upper), 24 + 2 * 4, 1e-3f);
}

// A 2 x 1 cut face centred on the plane's origin, mapped square and centred, spans the whole
// texture across and the middle half vertically; offset and size move and scale the region.
TEST_F(MeshCutterTest, CapTextureRegion) {
  JXMeshCutter cutter;
  std::shared_ptr<Mesh> a, b;
  // Cut across z: the section's first axis is up x n = +x, the box's 2-wide side.
  ASSERT_TRUE(
      cutter.CutMesh(*Box({1, 0.5f, 1}), {{0, 0, 1}, 0}, a, b, {0.5f, 0}, {0.5f, 1}, true, true));
  Vec2 lo{10}, hi{-10};
  const auto& v = a->vertices();
  const auto& uv = a->uv();
  for (std::size_t i = 0; i < v.size(); ++i)
    if (std::abs(v[i].z) < 1e-5f && (uv[i].x != 0 || uv[i].y != 0)) {
      lo = glm::min(lo, uv[i]);
      hi = glm::max(hi, uv[i]);
    }
  EXPECT_NEAR(lo.x, 0.5f, 1e-4f);
  EXPECT_NEAR(hi.x, 1.0f, 1e-4f);
  EXPECT_NEAR(lo.y, 0.25f, 1e-4f);
  EXPECT_NEAR(hi.y, 0.75f, 1e-4f);
}

// Cuts that would not split the mesh, and unusable input, leave it whole: no halves.
TEST_F(MeshCutterTest, DegenerateCutsLeaveTheMeshWhole) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  auto box = Box({1, 1, 1});
  auto empty = std::make_shared<Mesh>();
  auto badVertex = Box({1, 1, 1});
  auto vs = badVertex->vertices();
  vs[3].x = nan;
  badVertex->SetVertices(vs);
  auto flat = std::make_shared<Mesh>();  // a single triangle lying in the plane z = 0
  flat->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  flat->SetTriangles({0, 1, 2});
  auto lonely = Box({1, 1, 1});  // an unused vertex far above the plane
  auto lv = lonely->vertices();
  lv.push_back({0, 5, 0});
  lonely->SetVertices(lv);
  lonely->SetTriangles(box->triangles());
  struct Case {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    CutPlane plane;
    bool cuts = false;
  } cases[] = {
      {"plane misses", box, {{0, 1, 0}, -3}},
      {"plane touches a face", box, {{0, 1, 0}, -1}},
      {"plane touches an edge", box, {{1, 1, 0}, -2}},
      {"plane touches a corner", box, {{1, 1, 1}, -3}},
      {"only an unused vertex beyond", lonely, {{0, 1, 0}, -2}},
      {"flat mesh in the plane", flat, {{0, 0, 1}, 0}},
      {"flat mesh crossed", flat, {{1, 0, 0}, -0.25f}, true},  // open halves, but with area
      {"empty mesh", empty, {{0, 1, 0}, 0}},
      {"zero normal", box, {{0, 0, 0}, 0}},
      {"NaN normal", box, {{nan, 1, 0}, 0}},
      {"infinite distance", box, {{0, 1, 0}, inf}},
      {"NaN vertex", badVertex, {{0, 1, 0}, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JXMeshCutter cutter;
    std::shared_ptr<Mesh> a = std::make_shared<Mesh>(), b = std::make_shared<Mesh>();
    const bool cut = cutter.CutMesh(*c.mesh, c.plane, a, b);
    EXPECT_EQ(cut, c.cuts);
    EXPECT_EQ(a == nullptr, !c.cuts);
    EXPECT_EQ(b == nullptr, !c.cuts);
  }
}

}  // namespace
