/*
 * Lua changes the looks of a rig through several components placed on one object: textures on
 * slots, whole skins, a cloth renderer and a dynamic asset. The fixture puts a SkeletonAnimation
 * and a RigAttachmentChange2 on "Hero", and the script adds the rest by type name. One long chunk
 * performs the steps in order and leaves its findings in globals for the checks.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/skeleton/skeleton_animation.h"
#include "src/content/textures/dynamic_asset.h"
#include "src/effects/effect_types.h"
#include "src/effects/rig_attachment_change2.h"
#include "tests/engine/skeleton/skeleton_fixture.h"
#include "tests/src/scripting/api/script_fixture.h"

namespace scriptapitest {
namespace {

// Registers the engine and app types before creating the hero, because the script looks components
// up and adds them by name.
class SkeletonPartsApiTest : public ScriptTest {
 public:
  void SetUp() override {
    ScriptTest::SetUp();
    engine::RegisterSkeletonTypes();
    mossbay::RegisterEffectTypes();
    mossbay::RegisterDynamicAssetComponentType();
    auto* o = engine::SceneObject::Create("Hero");
    hero = o->AddComponent<engine::SkeletonAnimation>();
    hero->SetSkeletonData(
        skeleton_test::ParseRig(skeleton_test::ParseAtlas(skeleton_test::PageTexture())));
    hero->Initialize(true);
    o->AddComponent<mossbay::RigAttachmentChange2>();
  }
  engine::SkeletonAnimation* hero = nullptr;
};

// Scripts dress a slot, switch skins keeping it, and switch skins through the extensions.
TEST_F(SkeletonPartsApiTest, ScriptsDressTheCharacter) {
  // The order matters: the slots are dressed before the skin switch that keeps them, and skinAfter
  // is read after the failed switch. Slot "nope" and the empty texture list must not stop the
  // chunk. The call with mask 9 is wrapped in pcall, which turns its error into false.
  Run(R"(
    local go = SceneObject.Find("Hero")
    local sa = go:GetComponent("SkeletonAnimation")
    local change = go:GetComponent("RigAttachmentChange2")
    local t = Texture.Create(8, 8)
    change:ChangeTexture(sa, "body", t)
    change:ChangeTexture(sa, {"head", "nope"}, {})
    change:ChangeSkin(sa, "blue", true, true)
    skin = sa.skinName
    switched = ORVEL.Extensions.ChangeSkin(sa, "default")
    unknown = ORVEL.Extensions.ChangeSkin(sa, "summer")
    skinAfter = sa.skinName
    badMask = pcall(function() change:ChangeTexture(sa, "body", t, 9) end)
    local cloth = go:AddComponent("RigClothRender")
    cloth:ChangeTexture("body", t)
    cloth:ChangeTexture(sa, nil, "head", nil)
    awake = cloth.isAwake
    local d = go:AddComponent("DynamicAsset")
    isRig = d.IsRig and not d.IsRigUI
    d:ChangeRigSkeleton(sa.skeletonData, nil)
  )");
  EXPECT_EQ(std::get<std::string>(Global("skin")), "blue");
  EXPECT_TRUE(std::get<bool>(Global("switched")));
  EXPECT_FALSE(std::get<bool>(Global("unknown")));
  // The refused switch to "summer" leaves the earlier "default" in place.
  EXPECT_EQ(std::get<std::string>(Global("skinAfter")), "default");
  EXPECT_FALSE(std::get<bool>(Global("badMask")));
  EXPECT_FALSE(hero->skeleton()->skin());  // made again from its data
  EXPECT_FALSE(std::get<bool>(Global("awake")));
  EXPECT_TRUE(std::get<bool>(Global("isRig")));
}

}  // namespace
}  // namespace scriptapitest
