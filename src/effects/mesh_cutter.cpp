/*
 * Cuts a triangle mesh in two by sorting vertices onto the sides of a plane and rebuilding the
 * triangles of each side. CutMesh checks the input and fills sides_ and mapping_, CalcMesh then
 * builds one side at a time, taking new vertices from CutPoint and closing the hole through
 * BuildCap, and ToMesh turns the result into a mesh. The working data lives in members that each
 * call overwrites, and the edge and hull lists are cleared again for each side. The plane must be
 * normalised and the vertices sorted before CalcMesh runs.
 */
#include "src/effects/mesh_cutter.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/log.h"

namespace mossbay {

using engine::Vec2;
using engine::Vec3;

// Gives a true signed distance only when normal has length 1; otherwise the value is scaled by
// that length.
float CutPlane::GetDistanceToPoint(Vec3 p) const {
  return glm::dot(normal, p) + distance;
}

namespace {

bool Finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Ordering the ends gives both triangles on an edge the same key: (7, 3) and (3, 7) both become 3
// in the high half and 7 in the low half.
std::uint64_t EdgeKey(int a, int b) {
  if (a > b) std::swap(a, b);
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) |
         static_cast<std::uint32_t>(b);
}

float TriangleArea(Vec3 a, Vec3 b, Vec3 c) {
  return 0.5f * glm::length(glm::cross(b - a, c - a));
}

}  // namespace

bool JXMeshCutter::CutMesh(const engine::Mesh& mesh, CutPlane localPlane,
                           std::shared_ptr<engine::Mesh>& mesh1,
                           std::shared_ptr<engine::Mesh>& mesh2, Vec2 uvOffset, Vec2 uvSize,
                           bool isQuad, bool isCenter) {
  // Cleared first, so every early return below leaves both outputs null.
  mesh1.reset();
  mesh2.reset();
  vertices_ = mesh.vertices();
  uvs_ = mesh.uv();
  triangles_ = mesh.triangles();
  const int count = static_cast<int>(vertices_.size());
  if (count == 0 || triangles_.empty() || triangles_.size() % 3 != 0) return false;
  if (!Finite(localPlane.normal) || !std::isfinite(localPlane.distance)) return false;
  const float len = glm::length(localPlane.normal);
  // Written as a negated comparison so that a NaN length is refused too.
  if (!(len > 1e-20f) || !std::isfinite(len)) return false;
  // Dividing both parts keeps the same plane: normal (0, 2, 0) with distance -4 becomes (0, 1, 0)
  // with -2, still y = 2. The band test below relies on real distances.
  plane_ = {localPlane.normal / len, localPlane.distance / len};
  // One NaN or infinity among the four makes the sum non-finite, so a single test covers them.
  if (!std::isfinite(uvOffset.x + uvOffset.y + uvSize.x + uvSize.y)) return false;
  uvOffset_ = uvOffset;
  uvSize_ = uvSize;
  isQuad_ = isQuad;
  isCenter_ = isCenter;
  // A mesh without matching texture coordinates gets zeros, so that CutPoint can interpolate by
  // vertex index.
  if (static_cast<int>(uvs_.size()) != count) uvs_.assign(count, Vec2{0});

  // Only vertices the triangles use count for the sides; within a small band of the plane a
  // vertex is "on" it, and a cut with nothing clearly on both sides is no cut.
  float extent = 0;
  // Distances are taken from the first used vertex, so the band grows with the mesh's size and not
  // with its place in space: an extent of 10 gives a band of 0.0001. The first pass also validates
  // triangles_[0] before it is used as the reference.
  for (int i : triangles_) {
    if (i < 0 || i >= count || !Finite(vertices_[i])) return false;
    extent = std::max(extent, glm::length(vertices_[i] - vertices_[triangles_[0]]));
  }
  const float band = std::max(extent * 1e-5f, 1e-30f);
  bool below = false, above = false;
  for (int i : triangles_) {
    const float d = plane_.GetDistanceToPoint(vertices_[i]);
    below = below || d < -band;
    above = above || d > band;
  }
  if (!below || !above) return false;

  sides_[0].clear();
  sides_[1].clear();
  mapping_.assign(count, {});
  // A vertex exactly on the plane goes to side 0. Its new index is the side's size before the
  // push, so the mapping has to be stored first.
  for (int i = 0; i < count; ++i) {
    const int side = plane_.GetDistanceToPoint(vertices_[i]) > 0 ? 1 : 0;
    mapping_[i] = {side, static_cast<std::int32_t>(sides_[side].size())};
    sides_[side].push_back({vertices_[i], uvs_[i]});
  }
  CalcMesh(0);
  CalcMesh(1);
  const float total = sideArea_[0] + sideArea_[1];
  // Refuses a half with no more than a millionth of the total surface. The areas were summed
  // before the caps were added, so a cap cannot hide an empty half.
  if (!(sideArea_[0] > total * 1e-6f) || !(sideArea_[1] > total * 1e-6f)) return false;
  mesh1 = ToMesh(0);
  mesh2 = ToMesh(1);
  return true;
}

// Returns the index, within the side's vertices, of the point where an edge crosses the plane,
// creating it on first use. Distances of 3 inside and -1 outside give t = 3 / 4, so position and
// texture coordinates are taken three quarters of the way along. Each new point also joins hull_,
// once per edge, for the cap.
int JXMeshCutter::CutPoint(int side, int inside, int outside) {
  const std::uint64_t key = EdgeKey(inside, outside);
  auto found = edgeLookup_.find(key);
  if (found != edgeLookup_.end()) return cutEdges_[found->second].CutPointSideIndex;
  const Vec3 a = vertices_[inside], b = vertices_[outside];
  const float da = plane_.GetDistanceToPoint(a), db = plane_.GetDistanceToPoint(b);
  VertexInfo point;
  const float t = da / (da - db);
  if (std::isfinite(t) && t >= 0 && t <= 1) {
    point.Pos = a + (b - a) * t;
    point.Uv = uvs_[inside] + (uvs_[outside] - uvs_[inside]) * t;
  } else {
    engine::Log::Error("Must hit!");
  }
  const int index = static_cast<int>(sides_[side].size());
  sides_[side].push_back(point);
  edgeLookup_[key] = static_cast<int>(cutEdges_.size());
  cutEdges_.push_back({inside, outside, index});
  hull_.push_back({Vec2{0}, index, 0});
  return index;
}

// A crossed triangle is visited once for each side and makes separate cut points for each, as the
// halves share no vertices. One corner inside yields one triangle; two corners inside yield a
// four-sided piece.
void JXMeshCutter::CalcMesh(int side) {
  cutEdges_.clear();
  edgeLookup_.clear();
  hull_.clear();
  std::vector<int>& out = indices_[side];
  out.clear();
  auto add = [&](int a, int b, int c) { out.insert(out.end(), {a, b, c}); };
  for (std::size_t t = 0; t < triangles_.size(); t += 3) {
    const int v[3] = {triangles_[t], triangles_[t + 1], triangles_[t + 2]};
    bool in[3];
    int inCount = 0;
    for (int k = 0; k < 3; ++k) {
      in[k] = mapping_[v[k]].Side == side;
      inCount += in[k];
    }
    auto mapped = [&](int k) { return mapping_[v[k]].Index; };
    if (inCount == 3) {
      add(mapped(0), mapped(1), mapped(2));
    } else if (inCount == 1) {
      const int i = in[0] ? 0 : in[1] ? 1 : 2;
      const int o1 = (i + 1) % 3, o2 = (i + 2) % 3;
      // Walking the triangle from the inside corner keeps its winding.
      const int c1 = CutPoint(side, v[i], v[o1]), c2 = CutPoint(side, v[i], v[o2]);
      add(mapped(i), c1, c2);
    } else if (inCount == 2) {
      const int o = !in[0] ? 0 : !in[1] ? 1 : 2;
      const int i1 = (o + 1) % 3, i2 = (o + 2) % 3;
      const int c1 = CutPoint(side, v[i1], v[o]), c2 = CutPoint(side, v[i2], v[o]);
      // The piece runs i1, i2, c2, c1 in the original winding, and both triangles share the
      // diagonal from i1 to c2.
      add(mapped(i1), mapped(i2), c2);
      add(mapped(i1), c2, c1);
    }
  }
  float area = 0;
  for (std::size_t t = 0; t < out.size(); t += 3)
    area += TriangleArea(sides_[side][out[t]].Pos, sides_[side][out[t + 1]].Pos,
                         sides_[side][out[t + 2]].Pos);
  sideArea_[side] = area;
  // Fewer than three cut points cannot enclose an area.
  if (hull_.size() > 2) BuildCap(side);
}

// Treats all cut points as one convex polygon: projects them onto the plane, sorts them around
// their centre and fills the outline with a fan from the first point.
void JXMeshCutter::BuildCap(int side) {
  const Vec3 n = plane_.normal;
  Vec3 u = glm::cross(Vec3{0, 1, 0}, n);
  // A normal along Y makes the first cross product vanish; for (0, 1, 0) this one gives u = (1, 0,
  // 0).
  if (glm::length(u) < 1e-6f) u = glm::cross(n, Vec3{0, 0, 1});
  u = glm::normalize(u);
  const Vec3 v = glm::normalize(glm::cross(n, u));
  std::vector<VertexInfo>& list = sides_[side];
  Vec2 centre{0};
  for (ConvexHullPoint& p : hull_) {
    const Vec3 pos = list[p.SideVertexIndex].Pos;
    p.SectionPos = {glm::dot(u, pos), glm::dot(v, pos)};
    centre += p.SectionPos;
  }
  centre /= static_cast<float>(hull_.size());
  for (ConvexHullPoint& p : hull_) {
    const Vec2 d = p.SectionPos - centre;
    const float l = glm::length(d);
    const Vec2 dir = l > 0 ? d / l : Vec2{1, 0};
    // Orders directions around the circle without computing angles: (1, 0) gives -3, (0, -1) gives
    // -2, (-1, 0) gives -1 and (0, 1) gives 0, rising towards 1 back near the start.
    p.Dot = dir.y > 0 ? dir.x : -2 - dir.x;
  }
  std::stable_sort(
      hull_.begin(), hull_.end(),
      [](const ConvexHullPoint& a, const ConvexHullPoint& b) { return a.Dot < b.Dot; });
  const int first = static_cast<int>(list.size());
  const int count = static_cast<int>(hull_.size());
  // The cap gets its own copies of the cut points, because its texture coordinates differ from
  // those of the surface at the same places.
  for (const ConvexHullPoint& p : hull_) list.push_back(list[p.SideVertexIndex]);
  CalcUvsFromSideVertex(side, first, count);
  // The winding is chosen once from the whole polygon, so sliver triangles of points lying on
  // one line wind like the rest and the cap stays closed.
  Vec3 total{0};
  for (int k = 1; k + 1 < count; ++k) {
    const Vec3 a = list[first].Pos, b = list[first + k].Pos, c = list[first + k + 1].Pos;
    total += glm::cross(b - a, c - b);
  }
  const float facing = glm::dot(total, n);
  // The cap has to face away from its half: against the normal on side 1, along it on side 0.
  const bool swap = side == 1 ? facing > 0 : facing <= 0;
  std::vector<int>& out = indices_[side];
  for (int k = 1; k + 1 < count; ++k) {
    if (swap)
      out.insert(out.end(), {first, first + k + 1, first + k});
    else
      out.insert(out.end(), {first, first + k, first + k + 1});
  }
}

// Fits a box around the section and maps it to the texture region. Relies on cap vertex first + k
// matching hull_[k], which holds because the copies were made after sorting.
void JXMeshCutter::CalcUvsFromSideVertex(int side, int first, int count) {
  std::vector<VertexInfo>& list = sides_[side];
  Vec2 lo{0}, hi{0};
  for (int k = 0; k < count; ++k) {
    const Vec2 p = hull_[k].SectionPos;
    lo = k == 0 ? p : glm::min(lo, p);
    hi = k == 0 ? p : glm::max(hi, p);
  }
  // Widens the shorter axis evenly so the picture is not stretched: a 4 by 2 section gains 1 above
  // and below.
  if (isQuad_) {
    const Vec2 size = hi - lo;
    if (size.x > size.y) {
      const float pad = (size.x - size.y) / 2;
      lo.y -= pad;
      hi.y += pad;
    } else {
      const float pad = (size.y - size.x) / 2;
      lo.x -= pad;
      hi.x += pad;
    }
  }
  // Makes the box symmetric about the projected mesh origin, so a range of -1 to 3 becomes -3 to 3
  // and the origin falls in the middle of the region.
  if (isCenter_) {
    hi = {std::max(std::abs(hi.x), std::abs(lo.x)), std::max(std::abs(hi.y), std::abs(lo.y))};
    lo = -hi;
  }
  const Vec2 span = hi - lo;
  for (int k = 0; k < count; ++k) {
    const Vec2 p = hull_[k].SectionPos;
    // An axis with no width maps to 0 instead of dividing by zero.
    const Vec2 rel{span.x > 0 ? (p.x - lo.x) / span.x : 0, span.y > 0 ? (p.y - lo.y) / span.y : 0};
    list[first + k].Uv = rel * uvSize_ + uvOffset_;
  }
}

// The half receives positions, texture coordinates and one index list; no normals or colours are
// set here.
std::shared_ptr<engine::Mesh> JXMeshCutter::ToMesh(int side) const {
  auto mesh = std::make_shared<engine::Mesh>();
  std::vector<Vec3> positions;
  std::vector<Vec2> uvs;
  positions.reserve(sides_[side].size());
  uvs.reserve(sides_[side].size());
  for (const VertexInfo& info : sides_[side]) {
    positions.push_back(info.Pos);
    uvs.push_back(info.Uv);
  }
  mesh->SetVertices(std::move(positions));
  mesh->SetUv(std::move(uvs));
  mesh->SetTriangles(indices_[side]);
  return mesh;
}

}  // namespace mossbay
