// Sorting layers: named layers drawn in the order they are listed, "Default" among them. Within
// one render queue, renderers draw by their layer's order, then by their own order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SortingLayers {
 public:
  static constexpr const char* kDefault = "Default";

  // Replaces the list, back to front. "Default" is added at the front when missing; repeated
  // and empty names are dropped.
  static void Define(std::vector<std::string> names);
  static const std::vector<std::string>& Names();
  // The layer's place in the list; a name not listed sorts as "Default" does.
  static int OrderOf(std::string_view name);
  static bool Exists(std::string_view name);

 private:
  SortingLayers() = delete;
};

}  // namespace engine
