/*
 * Lua sets up a slider and a grid, and the tests check the arithmetic of both. The slider part
 * covers rounding and which changes reach a listener; the grid part covers where cells land and
 * how large the fitter makes the grid. No frame is run: the script calls Rebuild itself before it
 * reads positions.
 */
#include <gtest/gtest.h>

#include "engine/input/screen.h"
#include "engine/ui/ui_types.h"
#include "tests/src/scripting/api/script_fixture.h"

namespace scriptapitest {
namespace {

class UiLayoutApiTest : public ScriptTest {
 public:
  void SetUp() override {
    ScriptTest::SetUp();
    engine::RegisterUiTypes();
    engine::Screen::SetSize(200, 100);
  }
  // Reads floats only. `heard` starts as the integer -1, so a listener that never ran would make
  // this throw.
  double Number(const char* name) { return std::get<double>(Global(name)); }
};

// A script sets a slider's range and hears its value; it lays out a grid with a size fitter
// and reads where the children went.
TEST_F(UiLayoutApiTest, ScriptsUseSlidersAndGrids) {
  Run(R"(
    local root = SceneObject.CreateUi("Canvas")
    root:AddComponent("Canvas")
    local s = SceneObject.CreateUi("Slider")
    s.transform:SetParent(root.transform, false)
    local slider = s:AddComponent("Slider")
    slider.minValue = 0
    slider.maxValue = 10
    slider.wholeNumbers = true
    slider.direction = SliderDirection.BottomToTop
    heard = -1
    slider:AddValueListener(function(v) heard = v end)
    slider.normalizedValue = 0.33
    value = slider.value
    slider:SetValueWithoutNotify(8)

    local g = SceneObject.CreateUi("Grid")
    g.transform:SetParent(root.transform, false)
    local grid = g:AddComponent("GridLayoutGroup")
    grid.cellSize = {x = 20, y = 10}
    grid.constraint = GridConstraint.FixedColumnCount
    grid.constraintCount = 2
    grid.startCorner = GridCorner.UpperRight
    local fit = g:AddComponent("ContentSizeFitter")
    fit.verticalFit = FitMode.PreferredSize
    for i = 1, 3 do
      SceneObject.CreateUi("Cell" .. i).transform:SetParent(g.transform, false)
    end
    grid:Rebuild()
    cellX = SceneObject.Find("Cell1").transform.anchoredPosition.x
    gridHeight = g.transform.rect.height
    preferred = grid.preferredWidth
  )");
  // 0.33 of the range 0 to 10 is 3.3, which wholeNumbers rounds to 3.
  EXPECT_DOUBLE_EQ(Number("value"), 3);
  // Still 3 and not 8, because SetValueWithoutNotify skips the listener.
  EXPECT_DOUBLE_EQ(Number("heard"), 3);
  // Two columns 20 wide, filled from the upper right: the first cell spans 20 to 40, and its
  // centre is at 30.
  EXPECT_DOUBLE_EQ(Number("cellX"), 30);
  // Three cells in two columns need two rows of height 10.
  EXPECT_DOUBLE_EQ(Number("gridHeight"), 20);
  // Two columns of 20, whatever width the grid has at the time.
  EXPECT_DOUBLE_EQ(Number("preferred"), 40);
}

// Numbers outside an enumeration, above or below, and a listener that is not a function must fail
// the chunk.
TEST_F(UiLayoutApiTest, BadValuesAreScriptErrors) {
  for (const char* code : {
           "SceneObject.CreateUi('S'):AddComponent('Slider').direction = 4",
           "SceneObject.CreateUi('S'):AddComponent('Slider'):AddValueListener(1)",
           "SceneObject.CreateUi('G'):AddComponent('GridLayoutGroup').constraint = 3",
           "SceneObject.CreateUi('G'):AddComponent('GridLayoutGroup').childAlignment = 9",
           "SceneObject.CreateUi('F'):AddComponent('ContentSizeFitter').verticalFit = -1",
       }) {
    EXPECT_FALSE(lua->Run(code, "=test").ok) << code;
  }
}

}  // namespace
}  // namespace scriptapitest
