/*
 * Works on plane points in float arithmetic, with no state kept between calls. Cross products
 * carry much of it: their size gives a distance or an area, their sign a side or a turn. The 3D
 * angle overload goes through the 2D one, and OptimizePolygon links the points into a ring of
 * indices, unlinks some and copies out the rest.
 */
#include "src/bridge/math/qz_utils_geometry.h"

#include <cmath>
#include <cstddef>
#include <numbers>

namespace mossbay::QZUtils {

namespace {

using engine::Vec2;

float Cross(Vec2 a, Vec2 b) {
  return a.x * b.y - a.y * b.x;
}

// Vector2Node: one point of the ring and the index of the next one.
struct Vector2Node {
  Vec2 point;
  std::size_t next;
};

}  // namespace

bool IsPointInPoly(Vec2 t, std::span<const Vec2> p) {
  bool inside = false;
  const std::size_t n = p.size();
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    // The division only runs when the edge straddles t.y, so its divisor is never zero.
    if ((p[i].y > t.y) != (p[j].y > t.y) &&
        t.x > p[i].x + (p[j].x - p[i].x) * (p[i].y - t.y) / (p[i].y - p[j].y)) {
      inside = !inside;
    }
  }
  return inside;
}

bool ClosestPointOnLine(Vec2 a, Vec2 b, Vec2 point, Vec2& closest, float& distance) {
  // The segment's own frame: origin a, x axis along a->b.
  const Vec2 along = b - a;
  const float length = std::sqrt(along.x * along.x + along.y * along.y);
  // When a equals b there is no axis to divide by, and the comparison of the ends below answers
  // with b.
  if (length > 0) {
    const Vec2 axis = along / length;
    const Vec2 rel = point - a;
    const float px = rel.x * axis.x + rel.y * axis.y;
    const float py = Cross(axis, rel);
    if (px > 0 && px <= length) {
      closest = a + axis * px;
      distance = std::fabs(py);
      return true;
    }
  }
  const float toA = std::hypot(point.x - a.x, point.y - a.y);
  const float toB = std::hypot(point.x - b.x, point.y - b.y);
  if (toB <= toA) {
    closest = b;
    distance = toB;
  } else {
    closest = a;
    distance = toA;
  }
  return false;
}

float IsPointOnLine(Vec2 p, Vec2 start, Vec2 end) {
  return (start.x - p.x) * (end.y - p.y) - (end.x - p.x) * (start.y - p.y);
}

// The two denominators differ only in sign. For (0,0)-(2,2) and (0,2)-(2,0), x is 8 / 8 and y is
// -8 / -8, so the lines meet at (1,1).
Vec2 CalcLineIntersection(Vec2 p1, Vec2 p2, Vec2 p3, Vec2 p4) {
  const float dx1 = p2.x - p1.x, dy1 = p2.y - p1.y;
  const float dx2 = p4.x - p3.x, dy2 = p4.y - p3.y;
  const float x =
      (dx1 * (p3.y - p1.y) * dx2 + p1.x * dy1 * dx2 - p3.x * dx1 * dy2) / (dy1 * dx2 - dx1 * dy2);
  const float y =
      (dy1 * (p3.x - p1.x) * dy2 + p1.y * dx1 * dy2 - dy1 * p3.y * dx2) / (dx1 * dy2 - dy1 * dx2);
  return {x, y};
}

float CalcIncludedAngle(Vec2 from, Vec2 to) {
  const float denominator =
      std::sqrt((from.x * from.x + from.y * from.y) * (to.x * to.x + to.y * to.y));
  if (!(denominator > 0)) return 0;
  // Rounding can push the quotient just past 1 or -1, where acos would give NaN.
  const float cosine =
      std::fmax(-1.f, std::fmin(1.f, (from.x * to.x + from.y * to.y) / denominator));
  const float angle = std::acos(cosine) * 180.f / std::numbers::pi_v<float>;
  return Cross(from, to) > 0 ? angle : -angle;
}

float CalcIncludedAngle(engine::Vec3 from, engine::Vec3 to) {
  return CalcIncludedAngle(Vec2(from.x, from.y), Vec2(to.x, to.y));
}

void OptimizePolygon(std::span<const Vec2> points, std::vector<Vec2>& result, float optimization) {
  // Cleared before the input is read, so points must not view result's own elements.
  result.clear();
  if (points.empty()) return;
  std::vector<Vector2Node> ring;
  ring.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    ring.push_back({points[i], (i + 1) % points.size()});
  }
  const std::size_t head = 0;
  std::size_t cur = head;
  for (;;) {
    const std::size_t b = ring[cur].next;
    const std::size_t c = ring[b].next;
    const Vec2 pa = ring[cur].point, pb = ring[b].point, pc = ring[c].point;
    // This is twice the area of the triangle, not a distance: (0,0), (10,0.04), (20,0) gives 0.8,
    // so the middle point goes at the default of 1.
    if (std::fabs((pa.x - pb.x) * (pc.y - pb.y) - (pa.y - pb.y) * (pc.x - pb.x)) < optimization) {
      ring[cur].next = c;
      // Once head is unlinked no node leads back to it, so the walk could not end by reaching it.
      if (b == head) break;
    } else {
      cur = b;
    }
    if (cur == head) break;
  }
  // Starts at cur, which is still linked, because head may have been dropped; the first point out
  // may then differ from points[0].
  std::size_t at = cur;
  do {
    result.push_back(ring[at].point);
    at = ring[at].next;
  } while (at != cur);
}

}  // namespace mossbay::QZUtils
