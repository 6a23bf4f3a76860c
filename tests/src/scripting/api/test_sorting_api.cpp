/*
 * A Lua-made SortingGroup is looked up from C++ to show that its layer and order apply to a child
 * object. The script does the building and parenting; the checks then use the engine's own lookup.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/render/render_types.h"
#include "engine/render/sorting_group.h"
#include "tests/src/scripting/api/script_fixture.h"

namespace scriptapitest {
namespace {

// A group a script adds and sets encloses the objects below it.
TEST_F(ScriptTest, ScriptsGroupRenderersForSorting) {
  engine::RegisterRendererTypes();
  Run(R"(
    local holder = SceneObject.Create("Holder")
    local group = holder:AddComponent("SortingGroup")
    group.sortingLayerName = "Front"
    group.sortingOrder = 4
    local child = SceneObject.Create("Child")
    child.transform:SetParent(holder.transform)
    orderRead = group.sortingOrder == 4
  )");
  EXPECT_EQ(std::get<bool>(Global("orderRead")), true);
  // "Child" has no group of its own, so the lookup has to climb to "Holder" to find one.
  const engine::SortingGroup* g =
      engine::SortingGroup::Enclosing(engine::SceneObject::Find("Child"));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->sortingLayerName, "Front");
  EXPECT_EQ(g->sortingOrder, 4);
}

}  // namespace
}  // namespace scriptapitest
