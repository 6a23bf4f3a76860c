/*
 * Maps sorting layer names to their places in a list that Define replaces as a whole. The names
 * and the lookup map are kept in step, and "Default" is in both from the start.
 */
#include "engine/render/sorting_layers.h"

#include <algorithm>
#include <map>

#include "engine/core/engine.h"

namespace engine {
namespace {

struct LayerState {
  std::vector<std::string> names{SortingLayers::kDefault};
  std::map<std::string, int, std::less<>> order{{SortingLayers::kDefault, 0}};
};

LayerState& S() {
  return StaticReset::Hold([] { return LayerState{}; });
}

}  // namespace

void SortingLayers::Define(std::vector<std::string> names) {
  LayerState fresh;
  fresh.names.clear();
  fresh.order.clear();
  // OrderOf falls back to this entry without checking that it exists. Defining {"Back", "Front"}
  // gives Default 0, Back 1, Front 2.
  if (std::find(names.begin(), names.end(), kDefault) == names.end())
    names.insert(names.begin(), kDefault);
  for (auto& n : names) {
    if (n.empty() || fresh.order.count(n)) continue;
    // The map takes its copy before the name is moved away.
    fresh.order.emplace(n, static_cast<int>(fresh.names.size()));
    fresh.names.push_back(std::move(n));
  }
  S() = std::move(fresh);
}

const std::vector<std::string>& SortingLayers::Names() {
  return S().names;
}

int SortingLayers::OrderOf(std::string_view name) {
  const auto& order = S().order;
  auto it = order.find(name);
  if (it != order.end()) return it->second;
  return order.find(kDefault)->second;
}

bool SortingLayers::Exists(std::string_view name) {
  return S().order.count(name) > 0;
}

}  // namespace engine
