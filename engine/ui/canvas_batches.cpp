/*
 * Turns boxes in tree order into a drawing order with fewer material changes. A uniform grid over
 * their common extent finds the earlier boxes each one may overlap, those overlaps set its depth,
 * and a sort by depth and then key gives the result. Boxes must be taken in tree order, because a
 * depth builds on the finished depths of earlier boxes.
 */
#include "engine/ui/canvas_batches.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kCell = 64;      // canvas units per grid cell
constexpr int kMaxGrid = 128;    // cells per side at most
constexpr int kLargeCells = 64;  // boxes over this many cells are checked against everything

// The comparisons are strict, so boxes that only share an edge (x 0 to 10 and x 10 to 20) do not
// count as overlapping.
bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

void OrderForBatching(const std::vector<BatchCandidate>& items, std::vector<std::uint32_t>& order) {
  const std::size_t n = items.size();
  order.resize(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::uint32_t>(i);
  if (n < 2) return;
  Vec2 lo(INFINITY), hi(-INFINITY);
  for (const auto& it : items) {
    lo = glm::min(lo, Vec2(it.box.x, it.box.y));
    hi = glm::max(hi, Vec2(it.box.x + it.box.width, it.box.y + it.box.height));
  }
  // Cell indices cannot be computed from an infinite extent, so the identity order filled in above
  // stands.
  if (!std::isfinite(lo.x) || !std::isfinite(lo.y) || !std::isfinite(hi.x) || !std::isfinite(hi.y))
    return;  // keep tree order
  // Cells grow with the extent to bound the grid: 12800 units across give cells of 100, and the +1
  // below adds a 129th for the far edge.
  const float cell = std::max(kCell, std::max(hi.x - lo.x, hi.y - lo.y) / kMaxGrid);
  const int gw = std::clamp(static_cast<int>((hi.x - lo.x) / cell) + 1, 1, kMaxGrid + 1);
  const int gh = std::clamp(static_cast<int>((hi.y - lo.y) / cell) + 1, 1, kMaxGrid + 1);
  std::vector<std::vector<std::uint32_t>> cells(static_cast<std::size_t>(gw) * gh);
  std::vector<std::uint32_t> large;
  std::vector<int> depth(n, 0);
  auto span = [&](const Rect& r, int* x0, int* y0, int* x1, int* y1) {
    *x0 = std::clamp(static_cast<int>((r.x - lo.x) / cell), 0, gw - 1);
    *y0 = std::clamp(static_cast<int>((r.y - lo.y) / cell), 0, gh - 1);
    *x1 = std::clamp(static_cast<int>((r.x + r.width - lo.x) / cell), 0, gw - 1);
    *y1 = std::clamp(static_cast<int>((r.y + r.height - lo.y) / cell), 0, gh - 1);
  };
  // With A, then B of another key over A, then C of B's key over B, the depths are 0, 1, 1.
  // Meeting a pair again in another cell is harmless, since only the maximum is kept.
  auto consider = [&](std::size_t i, std::uint32_t j) {
    if (!Overlap(items[i].box, items[j].box)) return;
    const bool same = items[i].key == items[j].key && items[i].key2 == items[j].key2;
    depth[i] = std::max(depth[i], depth[j] + (same ? 0 : 1));
  };
  for (std::size_t i = 0; i < n; ++i) {
    int x0, y0, x1, y1;
    span(items[i].box, &x0, &y0, &x1, &y1);
    // A span of 9 by 8 cells (72) is large, one of 8 by 8 (64) is not.
    const bool isLarge = (x1 - x0 + 1) * (y1 - y0 + 1) > kLargeCells;
    if (isLarge) {
      for (std::uint32_t j = 0; j < i; ++j) consider(i, j);
      large.push_back(static_cast<std::uint32_t>(i));
      continue;
    }
    // Large boxes are never entered in the cells, so smaller ones must test them here.
    for (std::uint32_t j : large) consider(i, j);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        for (std::uint32_t j : cells[static_cast<std::size_t>(y) * gw + x]) consider(i, j);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        cells[static_cast<std::size_t>(y) * gw + x].push_back(static_cast<std::uint32_t>(i));
  }
  // Overlapping boxes with equal depth have equal keys, so the index comparison keeps them in tree
  // order.
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    if (depth[a] != depth[b]) return depth[a] < depth[b];
    if (items[a].key != items[b].key) return items[a].key < items[b].key;
    if (items[a].key2 != items[b].key2) return items[a].key2 < items[b].key2;
    return a < b;
  });
}

}  // namespace engine
