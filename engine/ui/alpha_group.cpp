/*
 * Keeps a group's alpha within 0..1 on write and again on read; non-finite values become 1.
 */
#include "engine/ui/alpha_group.h"

#include <algorithm>
#include <cmath>

namespace engine {

float AlphaGroup::alpha() const {
  return std::isfinite(alpha_) ? std::clamp(alpha_, 0.f, 1.f) : 1.f;
}

void AlphaGroup::SetAlpha(float alpha) {
  alpha_ = std::isfinite(alpha) ? std::clamp(alpha, 0.f, 1.f) : 1.f;
}

}  // namespace engine
