// The drawing order of a canvas's graphics for batching: graphics that do not overlap may swap
// places, so neighbours with the same material and texture share one draw. Each graphic gets a
// depth, the deepest of the graphics drawn before it that it overlaps (one deeper when their
// material or texture differs); graphics draw by depth, then by material and texture, then in
// tree order. What overlaps still draws in tree order.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/value_types.h"

namespace engine {

struct BatchCandidate {
  Rect box;                // canvas space
  std::uintptr_t key = 0;  // material and texture
  std::uintptr_t key2 = 0;
  bool operator==(const BatchCandidate&) const = default;
};

// Indices into `items` in drawing order.
void OrderForBatching(const std::vector<BatchCandidate>& items, std::vector<std::uint32_t>& order);

}  // namespace engine
