/*
 * Drives the camera controller and the cloner from Lua and checks the results in C++. The fixture
 * puts a bare "Cam" and a "Star" with a cloner in the scene, a first script works on both and
 * leaves its findings in globals, and after a few frames a second script reads the camera feed.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_types.h"
#include "src/effects/clone_object.h"
#include "src/effects/effect_types.h"
#include "tests/src/scripting/api/script_fixture.h"

namespace scriptapitest {
namespace {

class CameraPartsApiTest : public ScriptTest {
 public:
  void SetUp() override {
    ScriptTest::SetUp();
    engine::RegisterUiTypes();
    mossbay::RegisterEffectTypes();
    auto* o = engine::SceneObject::CreateUi("Cam");
    o->AddComponent<engine::RawImage>();
    engine::SceneObject::Create("Star")->AddComponent<mossbay::CloneObject>();
  }
};

TEST_F(CameraPartsApiTest, ScriptsDriveTheCameraAndTheCloner) {
  // Refusals are caught with pcall, so the script runs on and the flag is false when the call
  // raised an error. Here 5 is no device type, and DestroyClone takes no function as its callback.
  Run(R"(
    local cam = SceneObject.Find("Cam"):AddComponent("CamDeviceController")
    cam:ShowWebCamera(E_CamDeviceType.eFrontFacing)
    front = cam.mCamDeviceType == E_CamDeviceType.eFrontFacing
    badType = pcall(function() cam:ShowWebCamera(5) end)
    local cloner = SceneObject.Find("Star"):GetComponent("CloneObject")
    cloner.displayList = {"Hat"}
    cloner.offset = {x = 0, y = 1, z = 0}
    local copy = cloner:Clone(nil, {x = 1, y = 1, z = 0})
    sameClone = copy == cloner.clone
    badCallback = pcall(function() cloner:DestroyClone(false, function() end) end)
    cloner:DestroyClone(false)
  )");
  EXPECT_TRUE(std::get<bool>(Global("front")));
  EXPECT_FALSE(std::get<bool>(Global("badType")));
  EXPECT_TRUE(std::get<bool>(Global("sameClone")));
  EXPECT_FALSE(std::get<bool>(Global("badCallback")));
  // The feed is looked at after four frames, in a new script that has to find the camera again
  // because cam was local to the first.
  Frames(4);
  Run(R"(
    local cam = SceneObject.Find("Cam"):GetComponent("CamDeviceController")
    feedName = cam.webcamTexture.deviceName
    feedWidth = cam.webcamTexture.width == 640
  )");
  EXPECT_EQ(std::get<std::string>(Global("feedName")), "Camera 1");
  EXPECT_TRUE(std::get<bool>(Global("feedWidth")));
}

}  // namespace
}  // namespace scriptapitest
