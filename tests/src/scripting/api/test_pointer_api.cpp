#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "src/interaction/pointer/input_tool.h"
#include "tests/src/scripting/api/script_fixture.h"

namespace scriptapitest {
namespace {

// The null test answers for nil, live and destroyed objects, and the
// over-UI switch is the one the components read.
TEST_F(ScriptTest, NullTestAndOverUiSwitch) {
  auto* o = engine::SceneObject::Create("Thing");
  lua->SetGlobal("thing", engine::Ref<engine::Object>(o));
  Run(R"(
    nilNull = TesselEngineObjectExtention.IsNull(nil)
    liveNull = TesselEngineObjectExtention.IsNull(thing)
  )");
  engine::Destroy(o);
  Frames(1);
  Run(R"(
    goneNull = TesselEngineObjectExtention.IsNull(thing)
    InputTool.isOnUI = true
    overUi = InputTool.CheckMouseOnUI()
  )");
  EXPECT_TRUE(std::get<bool>(Global("nilNull")));
  EXPECT_FALSE(std::get<bool>(Global("liveNull")));
  EXPECT_TRUE(std::get<bool>(Global("goneNull")));
  EXPECT_TRUE(mossbay::InputTool::isOnUI());
  EXPECT_TRUE(std::get<bool>(Global("overUi")));
}

}  // namespace
}  // namespace scriptapitest
