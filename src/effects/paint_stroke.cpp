#include "src/effects/paint_stroke.h"

#include <algorithm>
#include <cmath>

namespace mossbay {
namespace {
constexpr float kMaxStampsPerSegment = 1 << 16;
}  // namespace

void PaintStroke::Add(engine::Vec2 p, std::uint32_t spacing, std::vector<engine::Vec2>& stamps) {
  stamps.clear();
  if (!points.empty() && points.back() == p) return;
  points.push_back(p);
  if (points.size() == 1) {
    stamps.push_back(p);
    return;
  }
  // Only the last segment matters; the path would otherwise grow for as long as a press lasts.
  if (points.size() > 2) points.erase(points.begin(), points.end() - 2);
  const engine::Vec2 a = points[0], b = points[1];
  const float d = glm::length(b - a);
  const float s = static_cast<float>(std::max<std::uint32_t>(spacing, 1));
  const float r = remainder;
  if (!std::isfinite(d)) {
    remainder = 0;
    return;
  }
  // A segment far off the canvas must not become an endless loop: no stroke needs more.
  const auto n = static_cast<long long>(std::min((d + r) / s, kMaxStampsPerSegment));
  for (long long k = 0; k < n; ++k) {
    const float t = std::clamp((s - r + static_cast<float>(k) * s) / d, 0.f, 1.f);
    stamps.push_back(a + (b - a) * t);
  }
  remainder = std::fmod(d + r, s);
}

}  // namespace mossbay
