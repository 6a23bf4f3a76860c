#include <gtest/gtest.h>

#include "engine/ui/ui_types.h"
#include "src/content/textures/dynamic_asset.h"
#include "src/content/textures/dynamic_asset_manager.h"
#include "src/interaction/touch/touch_event_trigger.h"
#include "tests/src/scripting/api/script_fixture.h"

namespace scriptapitest {
namespace {

class UiPartsApiTest : public ScriptTest {
 public:
  void SetUp() override {
    ScriptTest::SetUp();
    engine::RegisterUiTypes();
    mossbay::RegisterTextureCacheTypes();
    mossbay::RegisterTouchTypes();
  }
};

// Scripts add the component, set its data and sprite name, and read its rectangle; a missing
// image leaves the texture empty instead of failing the script.
TEST_F(UiPartsApiTest, ScriptsDriveADynamicAsset) {
  Run(R"(
    local o = SceneObject.Create("Pic")
    o:AddComponent("RawImage")
    local d = o:AddComponent("DynamicAsset")
    d.autoLoad = false
    d.targetPath = "Assets/Resources/none.png.bytes"
    d:LoadTexture(true)
    current = d.currentPath
    hasTexture = d.mainTexture ~= nil
    d.dynamicAssetData = nil
    width = d.rect.width
    px = d.pivot.x
  )");
  EXPECT_EQ(std::get<std::string>(Global("current")), "Assets/Resources/none.png.bytes");
  EXPECT_FALSE(std::get<bool>(Global("hasTexture")));
  EXPECT_EQ(std::get<double>(Global("width")), 0);
  EXPECT_EQ(std::get<double>(Global("px")), 0.5);
}

// Scripts get the trigger, hang functions on it and read its settings; a gesture on the same
// object takes the trigger's callbacks.
TEST_F(UiPartsApiTest, ScriptsSetTouchCallbacks) {
  Run(R"(
    local o = SceneObject.Create("Toy")
    local t = TouchEventTrigger.Get(o)
    t.onClick = function(sender, data) end
    hasClick = t.onClick
    t.dragOutSensitivity = 2
    sensitivity = t.dragOutSensitivity
    local g = o:AddComponent("MultiFingerGesture")
    g.maxScale = {x = 3, y = 3, z = 3}
    maxX = g.maxScale.x
    overlap = t.allowOverlapMultiFinger
    t:Clear()
    cleared = not t.onTouchBegan and not t.onClick
    dragOut = t:IsDragOut(-45, 45)
  )");
  EXPECT_TRUE(std::get<bool>(Global("hasClick")));
  EXPECT_EQ(std::get<double>(Global("sensitivity")), 2);
  EXPECT_EQ(std::get<double>(Global("maxX")), 3);
  EXPECT_TRUE(std::get<bool>(Global("overlap")));
  EXPECT_TRUE(std::get<bool>(Global("cleared")));
  EXPECT_FALSE(std::get<bool>(Global("dragOut")));
}

}  // namespace
}  // namespace scriptapitest
