/*
 * Puts replacement pictures on the slots of a rig character and checks what that leaves on the
 * skeleton, in the shared skeleton data and in the texture cache. The tests change a slot or skin
 * on the hero, then read the slot's attachment back down through its region and page to the
 * material and texture. Sharing is checked by comparing the data's own skins and atlas material
 * with what they held before. Lifetimes are checked with weak pointers and cache counts, after a
 * tick where the release waits for the frame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "src/effects/rig_attachment_change.h"
#include "src/effects/rig_attachment_change2.h"
#include "src/foundation/extensions/skin_helpers.h"
#include "tests/src/effects/rig_fixture.h"

namespace rigtest {
namespace {

using engine::AttachmentKind;
using engine::MeshAttachment;
using engine::RegionAttachment;
using engine::StencilCompare;
using mossbay::RigAttachmentChange;
using mossbay::RigAttachmentChange2;

// Gives each test its own hero with a RigAttachmentChange2 on the same scene object. Tests that
// need the simpler RigAttachmentChange add it themselves.
class RigChangeTest : public RigTest {
 public:
  void SetUp() override {
    RigTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so without this check the
    // lines below would go on with a half-built rig.
    if (HasFatalFailure()) return;
    // The component types are registered before AddComponent asks for one of them.
    mossbay::RegisterRigAttachmentChangeTypes();
    mossbay::RegisterRigAttachmentChange2Type();
    hero = Character();
    change = hero->sceneObject()->AddComponent<RigAttachmentChange2>();
  }
  engine::Slot& SlotOf(const char* name) { return *hero->skeleton()->FindSlot(name); }
  // The number of references the cache holds for a path. A path with no entry also gives 0, so a
  // result of 0 means nobody holds the picture, not that its entry is gone.
  int CacheCount(const std::string& path) {
    const auto* e = cache()->FindEntry(mossbay::DynamicAssetManager::KeyOf(path, false));
    return e ? e->count() : 0;
  }
  static mossbay::DynamicAssetManager* cache() { return mossbay::DynamicAssetManager::Instance(); }
  // Runs one frame, so that releases and destruction put off until the frame have happened before
  // a test looks for them.
  static void Tick() { engine::Engine::Tick(1.f / 60); }

  engine::SkeletonAnimation* hero = nullptr;
  RigAttachmentChange2* change = nullptr;
};

// The new picture must reach only this hero's hat: the clone gets a material of its own, while
// everything that shares the atlas keeps the atlas material.
TEST_F(RigChangeTest, ReplacingClonesOntoTheTextureAndLeavesTheAtlasMaterialAlone) {
  // A second character built from the same data, to show that a change on the hero does not leak
  // through it.
  auto other = Character("Other");
  const auto atlasMaterial = atlas->pages()[0]->material;
  change->ChangeTexture(hero, "hat", Picture(40, 30, "coat"), StencilCompare::Equal, 0, true);

  auto hat = As<RegionAttachment>(SlotOf("hat").attachment());
  ASSERT_TRUE(hat);
  EXPECT_EQ(hat->region()->width, 40);
  // The material listed for the slot must be the very one the clone draws with, as later changes
  // to it go through that list.
  EXPECT_EQ(hat->region()->page->material, change->slotMaterials().at("hat"));
  const auto& m = *change->slotMaterials().at("hat");
  EXPECT_EQ(m.mainTexture()->name(), "coat");
  EXPECT_EQ(m.GetFloat("_StencilComp"), static_cast<float>(StencilCompare::Equal));
  EXPECT_EQ(m.blend(), engine::BlendMode::Premultiplied);
  EXPECT_EQ(m.GetFloat("_SrcBlend"), 1);
  EXPECT_EQ(m.GetFloat("_DstBlend"), 10);
  // Other slots, the atlas material and another character of the same data are untouched.
  EXPECT_FALSE(atlasMaterial->HasProperty("_StencilComp"));
  EXPECT_EQ(engine::MaterialOf(*SlotOf("shoe").attachment()), atlasMaterial);
  EXPECT_EQ(engine::MaterialOf(*other->skeleton()->FindSlot("hat")->attachment()), atlasMaterial);
  // The data's default skin still holds the original hat, so the replacement was written somewhere
  // else than the shared skin.
  EXPECT_EQ(data->defaultSkin()->GetAttachment(0, "hat")->name(), "hat");
  EXPECT_EQ(As<RegionAttachment>(data->defaultSkin()->GetAttachment(0, "hat"))->region()->name,
            "wide");
}

// A clone of a region wider than 16 pixels keeps its size; a narrower one takes the picture's
// size at 0.01 units a pixel, and a trimmed run-time picture its original size and offset.
TEST_F(RigChangeTest, CloneSizeFollowsTheRegionWidthAndTheTrim) {
  // The same 40 x 30 picture goes on both slots, so only the region width makes the difference:
  // the hat stays 2 x 1, while the shoe becomes 40 * 0.01 = 0.4 by 30 * 0.01 = 0.3.
  change->ChangeTexture(hero, "hat", Picture(40, 30, "a"), StencilCompare::Always, 0, false);
  change->ChangeTexture(hero, "shoe", Picture(40, 30, "b"), StencilCompare::Always, 0, false);
  auto hat = As<RegionAttachment>(SlotOf("hat").attachment());
  auto shoe = As<RegionAttachment>(SlotOf("shoe").attachment());
  EXPECT_FLOAT_EQ(hat->width, 2);
  EXPECT_FLOAT_EQ(hat->height, 1);
  EXPECT_FLOAT_EQ(shoe->width, 0.4f);
  EXPECT_FLOAT_EQ(shoe->height, 0.3f);
  EXPECT_FLOAT_EQ(shoe->x, 1);  // placement kept

  auto trimmed = std::make_shared<mossbay::DynamicAssetData>();
  trimmed->path = AddImage("cloth/boot.png.bytes", texturestest::PngBytes(10, 6));
  // The picture was 50 x 20 before trimming, and the 10 x 6 part kept starts at (4, 2). The shoe
  // is therefore sized 0.5 x 0.2 from the original, not 0.1 x 0.06 from the file.
  trimmed->trimInfo = mossbay::TrimInfo{50, 20, {4, 2, 10, 6}};
  change->ChangeTexture2(hero, "shoe", trimmed, StencilCompare::Always, 0);
  shoe = As<RegionAttachment>(SlotOf("shoe").attachment());
  EXPECT_FLOAT_EQ(shoe->width, 0.5f);
  EXPECT_FLOAT_EQ(shoe->height, 0.2f);
  EXPECT_EQ(shoe->region()->offsetX, 4);
  EXPECT_EQ(shoe->region()->offsetY, 2);
  // The kept part's lower-left corner sits 4/50 of the width in from the left.
  EXPECT_NEAR(shoe->offset()[0].x, 1 - 0.25f + 0.5f * 4 / 50, 1e-5f);

  // Untrimmed data has no original size: the corners stay finite.
  auto plain = std::make_shared<mossbay::DynamicAssetData>();
  plain->path = AddImage("cloth/sock.png.bytes", texturestest::PngBytes(12, 12));
  change->ChangeTexture2(hero, "hat", plain, StencilCompare::Always, 0);
  hat = As<RegionAttachment>(SlotOf("hat").attachment());
  // The corner sum above divides by the original width, so a zero here would give infinite or NaN
  // corners if it were used as it is.
  EXPECT_EQ(hat->region()->originalWidth, 0);
  for (const auto& c : hat->offset()) EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.y));
}

// A linked clone shares the geometry of the mesh it came from and has only its texture coordinates
// worked out anew.
TEST_F(RigChangeTest, MeshesBecomeLinkedClonesWithTheNewUvs) {
  // Taken before the change, because afterwards the slot holds the clone.
  const auto before = As<MeshAttachment>(SlotOf("cape").attachment());
  change->ChangeTexture(hero, "cape", Picture(16, 16, "cape"), StencilCompare::Always, 0, false);
  auto cape = As<MeshAttachment>(SlotOf("cape").attachment());
  ASSERT_TRUE(cape);
  EXPECT_TRUE(cape->parentMesh);
  EXPECT_EQ(cape->geometry, before->geometry);
  ASSERT_EQ(cape->uvs().size(), 3u);
  // The picture fills its whole texture, so the mesh's coordinates run up to 1 on both axes
  // instead of covering a part of an atlas page.
  EXPECT_FLOAT_EQ(cape->uvs()[1].x, 1);
  EXPECT_FLOAT_EQ(cape->uvs()[2].y, 1);
}

TEST_F(RigChangeTest, ResetRestoresTheSkinEntryAndFreesTheMaterial) {
  change->ChangeTexture(hero, "hat", Picture(40, 30, "one"), StencilCompare::Always, 0, false);
  // Weak pointers, since a shared one held by the test would itself keep the material alive and
  // the expiry checks would fail.
  std::weak_ptr<engine::Material> first = change->slotMaterials().at("hat");
  change->ChangeTexture(hero, "hat", Picture(40, 30, "two"), StencilCompare::Always, 0, false);
  std::weak_ptr<engine::Material> second = change->slotMaterials().at("hat");
  EXPECT_EQ(change->slotMaterials().size(), 1u);
  Tick();
  EXPECT_TRUE(first.expired()) << "the replaced clone's material outlived it";

  // A null texture on a slot that was replaced puts the original back. On a slot that was never
  // replaced it is only logged, as the bad input test shows.
  change->ChangeTexture(hero, "hat", nullptr, StencilCompare::Always, 0, false);
  EXPECT_TRUE(change->slotMaterials().empty());
  EXPECT_TRUE(change->replacedEntries().empty());
  auto hat = As<RegionAttachment>(SlotOf("hat").attachment());
  EXPECT_EQ(hat->region()->name, "wide");
  // The skin entry is checked as well as the slot: if the clone stayed in the skin, applying that
  // skin again would bring it back.
  EXPECT_EQ(As<RegionAttachment>(change->privateSkin()->GetAttachment(0, "hat"))->region()->name,
            "wide");
  Tick();
  EXPECT_TRUE(second.expired());
}

// Follows the cache count through a whole life: a replaced slot holds exactly one reference to its
// picture, and hands it back when another picture, a reset or the component's end takes its place.
TEST_F(RigChangeTest, CacheTexturesAreGivenBackOnReplaceResetAndEnd) {
  auto data1 = std::make_shared<mossbay::DynamicAssetData>();
  data1->path = AddImage("cloth/a.png.bytes", texturestest::PngBytes(8, 8));
  auto data2 = std::make_shared<mossbay::DynamicAssetData>();
  data2->path = AddImage("cloth/b.png.bytes", texturestest::PngBytes(8, 8));

  change->ChangeTexture2(hero, "hat", data1, StencilCompare::Always, 0);
  EXPECT_EQ(CacheCount(data1->path), 1);
  // Setting the same picture again must leave the count at 1; an extra reference taken here would
  // never be given back by the single release that follows.
  change->ChangeTexture2(hero, "hat", data1, StencilCompare::Always, 0);
  EXPECT_EQ(CacheCount(data1->path), 1);
  change->ChangeTexture2(hero, "hat", data2, StencilCompare::Always, 0);
  EXPECT_EQ(CacheCount(data1->path), 0);
  EXPECT_EQ(CacheCount(data2->path), 1);
  change->ChangeTexture(hero, "hat", nullptr, StencilCompare::Always, 0, false);
  EXPECT_EQ(CacheCount(data2->path), 0);

  change->ChangeTexture2(hero, "shoe", data1, StencilCompare::Always, 0);
  EXPECT_EQ(CacheCount(data1->path), 1);
  // The destruction is complete only after the tick, and the change pointer must not be used from
  // here on.
  engine::Destroy(change);
  Tick();
  EXPECT_EQ(CacheCount(data1->path), 0);
}

TEST_F(RigChangeTest, BadInputIsLoggedAndChangesNothing) {
  const auto hatBefore = SlotOf("hat").attachment();
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* logged;  // null: silent
  };
  // No image is added at this path, so the load itself is what fails.
  auto missing = std::make_shared<mossbay::DynamicAssetData>();
  missing->path = "Assets/Resources/cloth/none.png.bytes";
  const Case cases[] = {
      {"unknown slot",
       [&] {
         change->ChangeTexture(hero, "wing", Picture(8, 8, "x"), StencilCompare::Always, 0, false);
       },
       nullptr},
      {"no attachment at the position",
       [&] {
         change->ChangeTexture(hero, "hat", Picture(8, 8, "x"), StencilCompare::Always, 3, false);
       },
       "Not attachment found for slot: hat"},
      {"no texture and no no-clothes picture",
       [&] { change->ChangeTexture(hero, "hat", nullptr, StencilCompare::Always, 0, false); },
       "no texture for slot hat"},
      {"missing run-time picture",
       [&] { change->ChangeTexture2(hero, "hat", missing, StencilCompare::Always, 0); },
       "no texture at"},
      {"no data", [&] { change->ChangeTexture2(hero, "hat", nullptr, StencilCompare::Always, 0); },
       "no run-time picture"},
      {"unknown skin", [&] { change->ChangeSkin(hero, "summer", true, true); },
       "no skin named summer"},
  };
  // The cases run in turn on one hero, so each relies on those before it having left the hat and
  // the material list untouched.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, so that a line logged by an earlier one cannot satisfy the check.
    log.lines.clear();
    c.call();
    if (c.logged) {
      EXPECT_TRUE(Logged(c.logged));
    }
    // Compares the region by identity, so even an equal-looking clone would count as a change.
    EXPECT_EQ(As<RegionAttachment>(SlotOf("hat").attachment())->region(),
              hatBefore ? As<RegionAttachment>(hatBefore)->region() : nullptr);
    EXPECT_TRUE(change->slotMaterials().empty());
  }
}

TEST_F(RigChangeTest, ChangingSkinsKeepsOnlyTheReplacedPieces) {
  change->ChangeTexture(hero, "hat", Picture(40, 30, "crown"), StencilCompare::Always, 0, false);
  // The hat was replaced and keeps its crown in the new skin; the shoe was not, so it comes from
  // winter.
  change->ChangeSkin(hero, "winter", true, true);
  EXPECT_EQ(hero->skeleton()->skin()->name(), "winter");
  auto hat = As<RegionAttachment>(SlotOf("hat").attachment());
  EXPECT_EQ(hat->region()->page->material->mainTexture()->name(), "crown");
  auto shoe = As<RegionAttachment>(SlotOf("shoe").attachment());
  EXPECT_EQ(shoe->region()->name, "wide");  // the winter shoe, not carried over
  // The data's winter skin is shared and stays as loaded.
  EXPECT_EQ(As<RegionAttachment>(data->FindSkin("winter")->GetAttachment(0, "hat"))->region()->name,
            "narrow");

  // With false as the third argument the replaced pieces are dropped, and the hat falls back to
  // the default skin's own.
  change->ChangeSkin(hero, "default", false, true);
  EXPECT_EQ(As<RegionAttachment>(SlotOf("hat").attachment())->region()->name, "wide");
  // Dressing after a skin change works on a copy of the new skin.
  change->ChangeTexture(hero, "shoe", Picture(8, 8, "boot"), StencilCompare::Always, 0, false);
  // Writing the boot straight into the data's default skin would change every character that
  // shares the data.
  EXPECT_NE(change->privateSkin(), data->defaultSkin());
  EXPECT_EQ(hero->skeleton()->skin(), change->privateSkin());
}

TEST_F(RigChangeTest, SimpleReplacementMakesOneMaterialPerSlotAndResetsToSetup) {
  auto* simple = hero->sceneObject()->AddComponent<RigAttachmentChange>();
  simple->ChangeTexture(hero, hero, "hat", Picture(40, 30, "scarf"));
  simple->ChangeTexture(hero, hero, "cape", Picture(16, 16, "cloak"));
  // The second picture for the hat takes the place of the first, so three calls on two slots leave
  // two materials.
  simple->ChangeTexture(hero, hero, "hat", Picture(40, 30, "scarf2"));
  EXPECT_EQ(simple->slotMaterials().size(), 2u);
  auto hat = As<RegionAttachment>(SlotOf("hat").attachment());
  EXPECT_FLOAT_EQ(hat->width, 2);
  EXPECT_EQ(hat->region()->page->material->mainTexture()->name(), "scarf2");
  // Corners 0 and 2 lie opposite each other; (0, 0) and (1, 1) mean that the region spans the
  // whole picture.
  EXPECT_EQ(hat->uvs()[0], engine::Vec2(0, 0));
  EXPECT_EQ(hat->uvs()[2], engine::Vec2(1, 1));
  auto cape = As<MeshAttachment>(SlotOf("cape").attachment());
  // Unlike the clones of RigAttachmentChange2, this component's mesh copy has no parent mesh.
  EXPECT_FALSE(cape->parentMesh);
  EXPECT_FLOAT_EQ(cape->uvs()[1].x, 1);

  simple->UpdateRenderQuene(3100);
  for (const auto& [slot, m] : simple->slotMaterials()) EXPECT_EQ(m->renderQueue(), 3100);

  std::weak_ptr<engine::Material> hatMaterial = simple->slotMaterials().at("hat");
  // The test's own handle reaches the material through the clone's region and page, so it has to
  // go before the material can expire.
  hat.reset();
  simple->ChangeTexture(hero, hero, "hat", nullptr);
  EXPECT_EQ(simple->slotMaterials().count("hat"), 0u);
  EXPECT_EQ(As<RegionAttachment>(SlotOf("hat").attachment())->region()->name, "wide");
  Tick();
  EXPECT_TRUE(hatMaterial.expired());
}

TEST_F(RigChangeTest, SkinHelperSwitchesAndShowsTheSkin) {
  using mossbay::CorvanaMain::SkinHelpers;
  EXPECT_TRUE(SkinHelpers::ChangeSkin(hero, "winter"));
  // The hat is already the winter one without a tick in between, so the helper refreshes the slots
  // itself and does not just set the skin.
  EXPECT_EQ(As<RegionAttachment>(SlotOf("hat").attachment())->region()->name, "narrow");
  EXPECT_FALSE(SkinHelpers::ChangeSkin(hero, "summer"));
  EXPECT_TRUE(Logged("no skin named summer"));
  // A null animation is answered with false, as an unknown skin is.
  EXPECT_FALSE(SkinHelpers::ChangeSkin(nullptr, "winter"));
}

}  // namespace
}  // namespace rigtest
