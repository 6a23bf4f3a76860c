#include <gtest/gtest.h>

#include "engine/ui/ui_types.h"
#include "src/content/textures/dynamic_asset.h"
#include "src/content/textures/dynamic_asset_manager.h"
#include "tests/src/scripting/api/script_fixture.h"

namespace scriptapitest {
namespace {

class UiPartsApiTest : public ScriptTest {
 public:
  void SetUp() override {
    ScriptTest::SetUp();
    engine::RegisterUiTypes();
    mossbay::RegisterTextureCacheTypes();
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

}  // namespace
}  // namespace scriptapitest
