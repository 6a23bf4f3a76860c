/*
 * Exercises a component that repaints clothing regions of a skeleton's atlas page at run time,
 * checking the result pixel by pixel. The fixture builds a one-bone rig over a white page and puts
 * the component on the same object as the skeleton animation. Tests then run frames so the
 * component wakes and copies the page, request new pictures by slot name, and read the copy back.
 * Requests made before waking are covered too, as is the cleanup when the component is destroyed.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/render/immediate.h"
#include "engine/skeleton/skeleton_animation.h"
#include "src/effects/rig_cloth_render.h"
#include "tests/src/effects/effects_fixture.h"

namespace effects_test {
namespace {

using engine::Color32;
using mossbay::RigClothRender;
using render_test::Near;

constexpr Color32 kWhite{255, 255, 255, 255};
constexpr Color32 kBlack{0, 0, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};

// An 8 x 8 white page: the shirt fills its lower-left 4 x 4 corner (page rows from the top
// 4..7), the pants the lower-right one, the scarf (4 x 2, packed turned) rows 0..3 of columns
// 0..1.
const char* kAtlas = R"({
  "pages": [{"name": "clothes", "texture": "clothes.png", "filter": "nearest"}],
  "regions": [
    {"name": "shirt", "page": 0, "x": 0, "y": 4, "width": 4, "height": 4},
    {"name": "pants", "page": 0, "x": 4, "y": 4, "width": 4, "height": 4},
    {"name": "scarf", "page": 0, "x": 0, "y": 0, "width": 4, "height": 2, "rotate": true}]})";

// Each slot but "bare" shows the region of its own name; "bare" has no attachment, so a request
// for it finds a slot but no region to paint.
const char* kRig = R"({
  "bones": [{"name": "root"}],
  "slots": [{"name": "shirt", "bone": 0, "attachment": "shirt"},
            {"name": "pants", "bone": 0, "attachment": "pants"},
            {"name": "scarf", "bone": 0, "attachment": "scarf"},
            {"name": "bare", "bone": 0}],
  "skins": [{"name": "default", "attachments": [
    {"slot": 0, "name": "shirt", "region": "shirt", "width": 1, "height": 1},
    {"slot": 1, "name": "pants", "region": "pants", "width": 1, "height": 1},
    {"slot": 2, "name": "scarf", "region": "scarf", "width": 1, "height": 1}]}]})";

class ClothTest : public EffectsTest {
 public:
  void SetUp() override {
    EffectsTest::SetUp();
    // A skip in the base SetUp only returns from that function, so it has to be tested here before
    // anything is built.
    if (IsSkipped()) return;
    engine::RegisterSkeletonTypes();
    page = render_test::SolidTexture(8, 8, kWhite);
    page->SetName("clothes");
    std::string error;
    auto atlas = engine::Atlas::Parse(
        kAtlas, "clothes.atlas", [&](std::string_view) { return page; }, &error);
    // A fatal failure in SetUp keeps the test body from running, so no test sees hero or cloth
    // still null.
    ASSERT_TRUE(atlas) << error;
    data = engine::SkeletonData::Parse(
        kRig, "clothes.skel", [&](std::string_view) { return atlas; }, &error, atlas);
    ASSERT_TRUE(data) << error;
    auto* o = engine::SceneObject::Create("Hero");
    hero = o->AddComponent<engine::SkeletonAnimation>();
    hero->SetSkeletonData(data);
    hero->Initialize(false);
    cloth = o->AddComponent<RigClothRender>();
  }
  // Throws while there is no render texture, so the tests run frames before calling it.
  const engine::RenderTexture& Page() { return *cloth->renderTextures().at(0); }

  std::shared_ptr<engine::Texture> page;
  std::shared_ptr<engine::SkeletonData> data;
  engine::SkeletonAnimation* hero = nullptr;
  RigClothRender* cloth = nullptr;
};

TEST_F(ClothTest, CoversRequestedAtCreationAreDrawnOnceThePagesAreCopied) {
  cloth->ChangeTexture(hero, hero, "shirt", render_test::SolidTexture(2, 2, kBlue));
  cloth->ChangeTexture(hero, hero, "pants", render_test::SolidTexture(2, 2, {255, 0, 0, 255}));
  EXPECT_FALSE(cloth->isAwake());
  Frames(3);
  ASSERT_TRUE(cloth->isAwake());
  ASSERT_EQ(cloth->renderTextures().size(), 1u);
  const auto source = data->atlas()->materials()[0];
  EXPECT_EQ(hero->customMaterialOverride().at(source.get()), cloth->materials()[0]);
  EXPECT_EQ(cloth->materials()[0]->GetRenderTexture("_MainTex"), cloth->renderTextures()[0]);
  // Both covers kept, the rest of the page as it was (the page's rows start at the top).
  EXPECT_TRUE(Near(PixelAt(Page(), 1, 1), kBlue));
  // The shirt's top right corner: columns 0..3 and, counted from the bottom as PixelAt does, rows
  // 0..3.
  EXPECT_TRUE(Near(PixelAt(Page(), 3, 3), kBlue));
  EXPECT_TRUE(Near(PixelAt(Page(), 6, 2), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(PixelAt(Page(), 5, 6), kWhite));
  // Just above the shirt and right of the scarf; a copy painted upside down would show blue here.
  EXPECT_TRUE(Near(PixelAt(Page(), 3, 5), kWhite));
}

TEST_F(ClothTest, ARotatedRegionTakesThePictureTurned) {
  Frames(3);
  // A 2 x 1 picture: left half blue, right half black.
  auto pic = engine::Texture::Create(2, 1);
  pic->SetPixel(0, 0, kBlue);
  pic->SetPixel(1, 0, kBlack);
  // Point filtering keeps a hard edge when two pixels are stretched over four rows; blending would
  // tint the rows beside it.
  pic->SetFilter(engine::TextureFilter::Point);
  cloth->ChangeTexture("scarf", pic);
  // The picture's left edge runs along the bottom of the packed 2 x 4 rectangle (rows 4..7 from
  // the bottom, columns 0..1), so its left half fills the lower rows.
  EXPECT_TRUE(Near(PixelAt(Page(), 0, 4), kBlue));
  EXPECT_TRUE(Near(PixelAt(Page(), 1, 5), kBlue));
  EXPECT_TRUE(Near(PixelAt(Page(), 0, 7), kBlack));
  // Had the picture been laid unturned, 4 wide and 2 high from the page's top left, it would cover
  // this pixel.
  EXPECT_TRUE(Near(PixelAt(Page(), 2, 6), kWhite));
}

TEST_F(ClothTest, BadRequestsLeaveThePicturesAndAMissingTextureIsBlack) {
  Frames(3);
  const auto before = Pixels(Page());
  // No slot is called "wing", while "bare" exists without an attachment; both must leave every
  // pixel alone.
  cloth->ChangeTexture("wing", render_test::SolidTexture(2, 2, kBlue));
  cloth->ChangeTexture("bare", render_test::SolidTexture(2, 2, kBlue));
  EXPECT_EQ(Pixels(Page()), before);
  cloth->ChangeTexture("shirt", nullptr);
  EXPECT_TRUE(Near(PixelAt(Page(), 2, 2), kBlack));
}

TEST_F(ClothTest, TheComponentsEndFreesItsTexturesAndTakesBackTheOverrides) {
  Frames(3);
  // Weak pointers watch the two objects without keeping them alive, so expiry proves that no owner
  // is left.
  std::weak_ptr<engine::RenderTexture> target = cloth->renderTextures()[0];
  std::weak_ptr<engine::Material> copy = cloth->materials()[0];
  cloth->UnloadAssetWithCloth();
  engine::Destroy(cloth);
  Frames(2);
  EXPECT_TRUE(hero->customMaterialOverride().empty());
  EXPECT_TRUE(target.expired());
  EXPECT_TRUE(copy.expired());
  // The fixture's own pointer counts as one, so a second owner must remain.
  EXPECT_TRUE(page.use_count() > 1);  // the atlas still shows its own page
}

}  // namespace
}  // namespace effects_test
