// Sorting groups for scripts: the sorting layer and order that the renderers below a group
// share among other renderers.
#include <string>

#include "engine/render/sorting_group.h"
#include "src/scripting/api/api_installers.h"
#include "src/scripting/api/api_support.h"

namespace mossbay::script_api {

void InstallSorting(engine::LuaEnv& env) {
  using G = engine::SortingGroup;
  env.ExposeType<G>("SortingGroup")
      .Property(
          "sortingLayerName", [](G* g) { return g->sortingLayerName; },
          [](G* g, std::string v) { g->sortingLayerName = std::move(v); })
      .Property(
          "sortingOrder", [](G* g) { return g->sortingOrder; },
          [](G* g, int v) { g->sortingOrder = v; });
}

}  // namespace mossbay::script_api
