/*
 * Lua drives a SkeletonAnimation through the handles it gives out: the animation state, slots,
 * bones and skeleton data. The fixture builds one "Hero" from the test rig, and each test finds it
 * again by name from Lua. One test checks the values that come back through globals and the C++
 * skeleton; the other destroys the hero and expects errors from handles still held.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/skeleton/skeleton_animation.h"
#include "tests/engine/skeleton/skeleton_fixture.h"
#include "tests/src/scripting/api/script_fixture.h"

namespace scriptapitest {
namespace {

// Holds a ready skeleton on "Hero" for each test. The base SetUp runs first, and the skeleton
// types are registered before any script asks for the component by name.
class SkeletonApiTest : public ScriptTest {
 public:
  void SetUp() override {
    ScriptTest::SetUp();
    engine::RegisterSkeletonTypes();
    auto* o = engine::SceneObject::Create("Hero");
    hero = o->AddComponent<engine::SkeletonAnimation>();
    hero->SetSkeletonData(
        skeleton_test::ParseRig(skeleton_test::ParseAtlas(skeleton_test::PageTexture())));
    hero->Initialize(true);
  }
  // Works for Lua floats only: std::get throws if the global holds an integer, a string or nil.
  double Number(const char* name) { return std::get<double>(Global(name)); }
  // Belongs to its scene object, so it must not be used once that object is destroyed.
  engine::SkeletonAnimation* hero = nullptr;
};

// Scripts play animations, switch skins and attachments, and move bones through handles.
TEST_F(SkeletonApiTest, ScriptsDriveTheSkeleton) {
  // Unknown names give nil here, not an error, which lets the chunk run to its end. An empty
  // attachmentName clears the slot. Refresh comes between the write to root.x and the read of
  // hand.worldX, since the world position follows from the bones above.
  Run(R"(
    local sa = SceneObject.Find("Hero"):GetComponent("SkeletonAnimation")
    local entry = sa.state:SetAnimation(0, "wave", true)
    entryName = entry.animationName
    sa.state.defaultMix = 0.1
    missing = sa.state:SetAnimation(0, "nope", true) == nil
    skinned = sa:SetSkin("blue")
    skinName = sa.skinName
    local head = sa:FindSlot("head")
    headAttachment = head.attachmentName
    head.attachmentName = ""
    cleared = head.attachmentName
    head.color = {r = 1, g = 0, b = 0, a = 1}
    noSlot = sa:FindSlot("tail") == nil
    local root = sa:FindBone("root")
    root.x = 1
    sa:Refresh()
    local hand = sa:FindBone("hand")
    handX = hand.worldX
    names = table.concat(sa.skeletonData.animationNames, ",")
  )");
  EXPECT_EQ(std::get<std::string>(Global("entryName")), "wave");
  EXPECT_EQ(std::get<bool>(Global("missing")), true);
  EXPECT_EQ(std::get<bool>(Global("skinned")), true);
  EXPECT_EQ(std::get<std::string>(Global("skinName")), "blue");
  EXPECT_EQ(std::get<std::string>(Global("headAttachment")), "head");
  EXPECT_EQ(std::get<std::string>(Global("cleared")), "");
  EXPECT_EQ(std::get<bool>(Global("noSlot")), true);
  EXPECT_EQ(std::get<std::string>(Global("names")), "wave,lift");
  // Read from the C++ side, to show that the Lua color table reached the slot itself.
  EXPECT_FLOAT_EQ(hero->skeleton()->FindSlot("head")->color().g, 0);
  EXPECT_NEAR(Number("handX"), 3, 1e-4);  // the root moved the chain
}

// A handle outlives nothing: once the component is gone, using it is a Lua error.
TEST_F(SkeletonApiTest, HandlesOfADestroyedSkeletonRaiseErrors) {
  // These are globals on purpose: the handles must still be reachable from the later chunks, after
  // the hero is gone.
  Run(R"(
    local sa = SceneObject.Find("Hero"):GetComponent("SkeletonAnimation")
    bone = sa:FindBone("arm")
    slot = sa:FindSlot("body")
    state = sa.state
  )");
  engine::DestroyNow(hero->sceneObject());
  // One read, one write and one method call, each on a different kind of handle.
  for (const char* code : {"return bone.rotation", "slot.attachmentName = 'body'",
                           "state:SetAnimation(0, 'wave', true)"}) {
    engine::LuaResult r = lua->Run(code, "=test");
    EXPECT_FALSE(r.ok) << code;
    // Checking the text keeps an unrelated failure, such as a syntax error, from passing as the
    // expected one.
    EXPECT_NE(r.error.find("destroyed"), std::string::npos) << r.error;
  }
}

}  // namespace
}  // namespace scriptapitest
