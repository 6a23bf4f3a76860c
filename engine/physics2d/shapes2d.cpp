/*
 * Checks and cuts collider outlines into pieces that meet the minimum edge and area, working on
 * plain points without touching the world. Triangulate cleans the outline, makes it
 * counter-clockwise and clips ears, passing each one through UsableTriangle before keeping it.
 * Segments does the simpler job for open chains. Bad input yields fewer pieces or none, not an
 * error.
 */
#include "engine/physics2d/shapes2d.h"

#include <algorithm>
#include <cmath>

namespace engine::phys2d {
namespace {

bool Finite(Vec2 v) {
  return std::isfinite(v.x) && std::isfinite(v.y);
}
float Cross(Vec2 a, Vec2 b) {
  return a.x * b.y - a.y * b.x;
}
float Area2(Vec2 a, Vec2 b, Vec2 c) {
  return Cross(b - a, c - a);
}  // twice the signed area

bool Inside(Vec2 p, const Triangle& t) {
  float d1 = Area2(t[0], t[1], p), d2 = Area2(t[1], t[2], p), d3 = Area2(t[2], t[0], p);
  return d1 >= 0 && d2 >= 0 && d3 >= 0;  // counter-clockwise t, boundary included
}

}  // namespace

bool UsableTriangle(const Triangle& t) {
  for (const Vec2& p : t) {
    if (!Finite(p)) return false;
  }
  for (int i = 0; i < 3; ++i) {
    if (glm::length(t[(i + 1) % 3] - t[i]) < kMinEdge) return false;
  }
  return std::abs(Area2(t[0], t[1], t[2])) * 0.5f >= kMinArea;
}

bool UsableConvex(const std::vector<Vec2>& c) {
  // Eight is Box2D's default limit on polygon corners. Convexity is not tested here, so the caller
  // must supply corners that have it.
  if (c.size() < 3 || c.size() > 8) return false;
  float area2 = 0;
  for (std::size_t i = 0; i < c.size(); ++i) {
    const Vec2& a = c[i];
    const Vec2& b = c[(i + 1) % c.size()];
    if (!Finite(a) || glm::length(b - a) < kMinEdge) return false;
    // Sums twice the signed area: the unit square gives 2, or -2 when listed clockwise, hence the
    // abs and the half below.
    area2 += Cross(a, b);
  }
  return std::abs(area2) * 0.5f >= kMinArea;
}

std::vector<Triangle> Triangulate(const std::vector<Vec2>& outline) {
  std::vector<Vec2> ring;
  for (const Vec2& p : outline) {
    if (!Finite(p)) continue;
    // Measured from the last point kept, not the last one read, so a run of tiny steps cannot slip
    // through.
    if (!ring.empty() && glm::length(p - ring.back()) < kMinEdge) continue;
    ring.push_back(p);
  }
  while (ring.size() > 1 && glm::length(ring.front() - ring.back()) < kMinEdge) ring.pop_back();
  std::vector<Triangle> out;
  if (ring.size() < 3) return out;
  float area2 = 0;
  for (std::size_t i = 0; i < ring.size(); ++i)
    area2 += Cross(ring[i], ring[(i + 1) % ring.size()]);
  if (area2 < 0) std::reverse(ring.begin(), ring.end());  // work counter-clockwise
  // Ear clipping; a pass that finds no ear (self-crossing outline) ends with what was cut.
  std::vector<Vec2> left = ring;
  while (left.size() >= 3) {
    bool cut = false;
    const std::size_t n = left.size();
    for (std::size_t i = 0; i < n && !cut; ++i) {
      Triangle t{left[(i + n - 1) % n], left[i], left[(i + 1) % n]};
      float a = Area2(t[0], t[1], t[2]);
      // In a counter-clockwise ring a negative area means a reflex corner, which cannot be an ear.
      if (a <= 0) {
        // A straight corner adds nothing: drop it.
        if (std::abs(a) <= 1e-12f * (1 + glm::dot(t[1], t[1]))) {
          left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
          cut = true;
        }
        continue;
      }
      bool empty = true;
      for (std::size_t k = 0; k < n && empty; ++k) {
        if (k == i || k == (i + n - 1) % n || k == (i + 1) % n) continue;
        // A corner lying exactly on the triangle's boundary also blocks the ear.
        if (Inside(left[k], t)) empty = false;
      }
      if (!empty) continue;
      // An ear too small to use still leaves the outline, so the clipping can go on without it.
      if (UsableTriangle(t)) out.push_back(t);
      left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
      cut = true;
    }
    if (!cut) break;
  }
  return out;
}

std::vector<std::array<Vec2, 2>> Segments(const std::vector<Vec2>& chain) {
  std::vector<std::array<Vec2, 2>> out;
  bool have = false;
  Vec2 last{0};
  for (const Vec2& p : chain) {
    if (!Finite(p)) continue;
    // last advances only when a segment is emitted, so short steps add up: x at 0, 0.003 and 0.006
    // gives one segment from 0 to 0.006.
    if (have && glm::length(p - last) >= kMinEdge) {
      out.push_back({last, p});
      last = p;
    } else if (!have) {
      last = p;
      have = true;
    }
  }
  return out;
}

}  // namespace engine::phys2d
