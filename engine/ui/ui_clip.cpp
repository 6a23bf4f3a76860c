/*
 * Cuts a triangle by the four sides of a rectangle in turn, each pass reading the polygon the
 * previous one wrote, then appends what is left as triangles. Two fixed arrays swap roles between
 * passes, so nothing is allocated until the result is appended.
 */
#include "engine/ui/ui_clip.h"

#include <array>

namespace engine {
namespace {

BatchVertex Lerp(const BatchVertex& p, const BatchVertex& q, float t) {
  auto mix = [t](float a, float b) { return a + (b - a) * t; };
  auto mixByte = [t](std::uint8_t a, std::uint8_t b) {
    // Adding 0.5 rounds to the nearest byte instead of down: 10 to 20 at t = 0.25 is 12.5 and
    // gives 13.
    return static_cast<std::uint8_t>(static_cast<float>(a) + (static_cast<float>(b) - a) * t +
                                     0.5f);
  };
  return {mix(p.x, q.x),     mix(p.y, q.y),     mix(p.z, q.z), mixByte(p.r, q.r), mixByte(p.g, q.g),
          mixByte(p.b, q.b), mixByte(p.a, q.a), mix(p.u, q.u), mix(p.v, q.v)};
}

// One Sutherland-Hodgman pass against the half plane sign * (coord - edge) >= 0.
template <std::size_t N>
int ClipAgainst(const std::array<BatchVertex, N>& in, int n, std::array<BatchVertex, N>& out,
                bool useX, float edge, float sign) {
  int m = 0;
  auto dist = [&](const BatchVertex& v) { return sign * ((useX ? v.x : v.y) - edge); };
  for (int i = 0; i < n; ++i) {
    const BatchVertex& p = in[i];
    const BatchVertex& q = in[(i + 1) % n];
    const float dp = dist(p), dq = dist(q);
    if (dp >= 0) out[m++] = p;
    // The distances differ in sign, so the divisor is not zero: dp = 3 and dq = -1 cut at t =
    // 0.75. A corner exactly on the edge counts as inside.
    if ((dp >= 0) != (dq >= 0)) out[m++] = Lerp(p, q, dp / (dp - dq));
  }
  return m;
}

}  // namespace

void ClipTriangle(const BatchVertex& a, const BatchVertex& b, const BatchVertex& c,
                  const Rect& clip, std::vector<BatchVertex>& outVertices,
                  std::vector<std::uint32_t>& outIndices) {
  // A triangle cut by four lines has at most seven corners.
  std::array<BatchVertex, 8> p{a, b, c}, q{};
  int n = 3;
  n = ClipAgainst(p, n, q, true, clip.x, 1);
  n = ClipAgainst(q, n, p, true, clip.x + clip.width, -1);
  n = ClipAgainst(p, n, q, false, clip.y, 1);
  // The fourth pass ends in p, which is the array read below; adding or dropping a pass would
  // leave the result in q.
  n = ClipAgainst(q, n, p, false, clip.y + clip.height, -1);
  if (n < 3) return;
  const auto base = static_cast<std::uint32_t>(outVertices.size());
  for (int i = 0; i < n; ++i) outVertices.push_back(p[i]);
  // Five corners give (0, 1, 2), (0, 2, 3) and (0, 3, 4), shifted by the vertices already in the
  // list.
  for (int i = 1; i + 1 < n; ++i) {
    outIndices.push_back(base);
    outIndices.push_back(base + i);
    outIndices.push_back(base + i + 1);
  }
}

}  // namespace engine
