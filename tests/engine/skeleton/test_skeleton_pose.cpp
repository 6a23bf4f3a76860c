#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_mesh.h"
#include "tests/engine/skeleton/skeleton_fixture.h"

namespace {

using engine::AttachmentKind;
using engine::MeshAttachment;
using engine::RegionAttachment;
using engine::Skeleton;
using engine::Vec2;
using namespace skeleton_test;

constexpr float kEps = 1e-5f;

void ExpectNear(Vec2 got, Vec2 want) {
  EXPECT_NEAR(got.x, want.x, kEps);
  EXPECT_NEAR(got.y, want.y, kEps);
}

class SkeletonPose : public ::testing::Test {
 public:
  std::shared_ptr<engine::Atlas> atlas = ParseAtlas(PageTexture());
  std::shared_ptr<engine::SkeletonData> data = ParseRig(atlas);
};

// root at the origin; arm 2 along x, turned a quarter; hand 1 along the arm, scaled 2 in x.
TEST_F(SkeletonPose, WorldTransformsOfAHandMadeRig) {
  Skeleton sk(data);
  const auto& hand = *sk.FindBone("hand");
  const auto& arm = *sk.FindBone("arm");
  ExpectNear({arm.worldX, arm.worldY}, {2, 0});
  EXPECT_NEAR(arm.WorldRotationX(), 90, 1e-4);
  ExpectNear({hand.worldX, hand.worldY}, {2, 1});
  EXPECT_NEAR(hand.WorldRotationX(), 90, 1e-4);
  EXPECT_NEAR(hand.WorldScaleX(), 2, kEps);
  ExpectNear(hand.LocalToWorld({1, 0}), {2, 3});
  ExpectNear(hand.WorldToLocal({2, 3}), {1, 0});

  // Moving the root moves everything; turning it turns the chain.
  sk.FindBone("root")->rotation = 90;
  sk.FindBone("root")->x = 1;
  sk.UpdateWorldTransform();
  ExpectNear({arm.worldX, arm.worldY}, {1, 2});
  ExpectNear({hand.worldX, hand.worldY}, {0, 2});
  EXPECT_NEAR(std::abs(hand.WorldRotationX()), 180, 1e-4);

  sk.SetBonesToSetupPose();
  sk.UpdateWorldTransform();
  ExpectNear({hand.worldX, hand.worldY}, {2, 1});

  // The region on the root: 1 x 1 around the origin, corners counter-clockwise.
  auto* body = sk.FindSlot("body");
  ASSERT_TRUE(body && body->attachment());
  Vec2 corners[4];
  static_cast<RegionAttachment&>(*body->attachment()).ComputeWorldVertices(sk.bones()[1], corners);
  ExpectNear(corners[0], {-0.5f, -0.5f});
  ExpectNear(corners[2], {0.5f, 0.5f});
}

// Slots are found by name; attachments come from the current skin, then the default one;
// switching skins swaps what shows, and setting attachments by name checks both names.
TEST_F(SkeletonPose, SkinsSlotsAndAttachments) {
  Skeleton sk(data);
  EXPECT_EQ(sk.FindSlot("nope"), nullptr);
  EXPECT_EQ(sk.FindSlotIndex("glove"), 2);
  auto defaultHead = sk.FindSlot("head")->attachment();
  ASSERT_TRUE(defaultHead);

  ASSERT_TRUE(sk.SetSkin("blue"));
  EXPECT_NE(sk.FindSlot("head")->attachment(), defaultHead);
  EXPECT_EQ(static_cast<RegionAttachment&>(*sk.FindSlot("head")->attachment()).width, 0.25f);
  // The body is only in the default skin and stays.
  EXPECT_EQ(sk.FindSlot("body")->attachment(), sk.GetAttachment(0, "body"));
  EXPECT_FALSE(sk.SetSkin("missing"));

  EXPECT_TRUE(sk.SetAttachment("head", ""));
  EXPECT_EQ(sk.FindSlot("head")->attachment(), nullptr);
  EXPECT_FALSE(sk.SetAttachment("head", "hat"));
  EXPECT_FALSE(sk.SetAttachment("hat", "head"));
  EXPECT_TRUE(sk.SetAttachment("head", "head"));
  EXPECT_EQ(sk.FindSlot("head")->attachment(), data->FindSkin("blue")->GetAttachment(1, "head"));

  // The setup pose takes setup attachments through the current skin.
  sk.FindSlot("body")->SetAttachment(nullptr);
  sk.FindSlot("body")->SetColor({0, 0, 0, 1});
  sk.SetSlotsToSetupPose();
  EXPECT_TRUE(sk.FindSlot("body")->attachment());
  EXPECT_FLOAT_EQ(sk.FindSlot("body")->color().r, 1);
}

// A copied skin holds clones: replacing or changing them leaves the shared data alone.
TEST_F(SkeletonPose, SkinCopyClonesAttachments) {
  auto own = std::make_shared<engine::Skin>("own");
  own->CopySkin(*data->defaultSkin());
  own->CopySkin(*data->FindSkin("blue"));
  EXPECT_EQ(own->entries().size(), 3u);
  auto head = own->GetAttachment(1, "head");
  EXPECT_NE(head, data->FindSkin("blue")->GetAttachment(1, "head"));
  static_cast<RegionAttachment&>(*head).width = 9;
  EXPECT_EQ(static_cast<RegionAttachment&>(*data->FindSkin("blue")->GetAttachment(1, "head")).width,
            0.25f);
  EXPECT_EQ(own->NamesForSlot(2), (std::vector<std::string>{"glove"}));

  Skeleton sk(data);
  sk.SetSkin(own);
  EXPECT_EQ(sk.FindSlot("head")->attachment(), head);
}

// Unsharing gives the skeleton a private skin of clones: default entries under the current
// skin's, and the shared skins stay as they were.
TEST_F(SkeletonPose, UnsharedSkinHoldsClonesOfDefaultAndCurrent) {
  Skeleton sk(data);
  sk.SetSkin("blue");
  auto own = sk.UnshareSkin(true, true);
  EXPECT_EQ(sk.skin(), own);
  EXPECT_EQ(own->entries().size(), 3u);
  auto head = sk.FindSlot("head")->attachment();
  ASSERT_TRUE(head);
  EXPECT_EQ(head, own->GetAttachment(1, "head"));
  EXPECT_NE(head, data->FindSkin("blue")->GetAttachment(1, "head"));
  EXPECT_EQ(static_cast<RegionAttachment&>(*head).width, 0.25f);  // the current skin's entry
  EXPECT_EQ(engine::MaterialOf(*head), atlas->pages()[0]->material);
  EXPECT_EQ(engine::MaterialOf(*own->GetAttachment(2, "glove")), atlas->pages()[0]->material);

  auto shared = sk.UnshareSkin(false, false);
  EXPECT_EQ(shared->GetAttachment(1, "head"), own->GetAttachment(1, "head"));
  EXPECT_EQ(shared->entries().size(), 3u);  // the private skin already held the defaults
}

struct RemapCase {
  const char* name;
  bool keepSize;
  bool trimmed;
  float width, height;
};

// A remapped region clone is sized from the new region (or keeps its size) and its corners are
// placed by the trim; a mesh clone is linked and takes the region's uvs.
TEST_F(SkeletonPose, RemappedClonesTakeTheNewRegion) {
  auto small = atlas->FindRegion("small");  // 4 x 4 kept of 8 x 6, from (2, 1)
  const auto& head = static_cast<RegionAttachment&>(*data->defaultSkin()->GetAttachment(1, "head"));
  const RemapCase cases[] = {
      {"region size", false, false, 0.04f, 0.04f},
      {"kept size", true, false, 0.5f, 0.5f},
      {"trimmed original", true, true, 0.08f, 0.06f},
  };
  for (const RemapCase& c : cases) {
    auto clone = std::static_pointer_cast<RegionAttachment>(
        engine::RemappedClone(head, small, true, c.keepSize, 0.01f, c.trimmed));
    EXPECT_EQ(clone->region(), small) << c.name;
    EXPECT_NEAR(clone->width, c.width, kEps) << c.name;
    EXPECT_NEAR(clone->height, c.height, kEps) << c.name;
    // Left edge: half the width left of centre, plus the trim offset's share of it.
    EXPECT_NEAR(clone->offset()[0].x, -c.width / 2 + 2.0f / 8 * c.width, kEps) << c.name;
    EXPECT_NEAR(clone->offset()[0].y, 0.5f - c.height / 2 + 1.0f / 6 * c.height, kEps) << c.name;
    EXPECT_NEAR(clone->offset()[2].x, -c.width / 2 + 6.0f / 8 * c.width, kEps) << c.name;
  }
  EXPECT_EQ(head.region()->name, "green");  // the original is untouched

  auto glove = data->defaultSkin()->GetAttachment(2, "glove");
  auto meshClone = std::static_pointer_cast<MeshAttachment>(
      engine::RemappedClone(*glove, atlas->FindRegion("green"), true, true, 1));
  EXPECT_EQ(meshClone->parentMesh, glove);
  EXPECT_FLOAT_EQ(meshClone->uvs()[1].x, 1.0f);
  auto plain = std::static_pointer_cast<MeshAttachment>(
      engine::RemappedClone(*glove, atlas->FindRegion("green"), false, true, 1));
  EXPECT_EQ(plain->parentMesh, nullptr);
  EXPECT_EQ(plain->geometry, static_cast<MeshAttachment&>(*glove).geometry);
  EXPECT_FLOAT_EQ(static_cast<MeshAttachment&>(*glove).uvs()[1].x, 0.5f);
}

// Whole loose textures become regions of their own page; a zero-sized one yields corners at
// the centre instead of NaN.
TEST_F(SkeletonPose, RegionsFromTexturesAndEmptyRegions) {
  auto tex = engine::Texture::Create(20, 10);
  auto region = engine::AtlasRegion::FromTexture(tex, nullptr);
  EXPECT_EQ(region->width, 20);
  EXPECT_EQ(region->originalHeight, 10);
  EXPECT_FLOAT_EQ(region->u2, 1);
  EXPECT_FLOAT_EQ(region->v, 1);
  ASSERT_TRUE(region->page);
  EXPECT_EQ(region->page->width, 20);

  auto empty = std::make_shared<engine::AtlasRegion>();
  RegionAttachment a("x");
  a.width = 1;
  a.height = 1;
  a.SetRegion(empty);
  for (const Vec2& p : a.offset()) {
    EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y));
  }
}

// The mesh keeps its colours, uvs and triangles while nothing drawn changes, and takes them
// again when an attachment, its region, a slot colour or an override changes.
TEST_F(SkeletonPose, MeshFollowsEveryChangeOfWhatIsDrawn) {
  Skeleton sk(data);
  engine::SkeletonMeshBuilder builder;
  engine::SkeletonMeshOutput out;
  builder.Build(sk, out);
  EXPECT_TRUE(out.layoutChanged);
  ASSERT_EQ(out.positions.size(), 11u);  // two quads and a triangle
  builder.Build(sk, out);
  EXPECT_FALSE(out.layoutChanged);
  EXPECT_EQ(out.positions.size(), 11u);

  sk.SetAttachment("head", "");
  builder.Build(sk, out);
  EXPECT_TRUE(out.layoutChanged);
  EXPECT_EQ(out.positions.size(), 7u);

  auto& body = static_cast<RegionAttachment&>(*sk.FindSlot("body")->attachment());
  body.SetRegion(atlas->FindRegion("green"));
  builder.Build(sk, out);
  ASSERT_TRUE(out.layoutChanged);
  EXPECT_FLOAT_EQ(out.uvs[0].x, 0.5f);  // the green half

  sk.FindSlot("body")->SetColor({0.5f, 1, 1, 1});
  builder.Build(sk, out);
  ASSERT_TRUE(out.layoutChanged);
  EXPECT_FLOAT_EQ(out.colors[0].r, 0.5f);

  auto other = std::make_shared<engine::Material>();
  builder.SetMaterialOverride(atlas->pages()[0]->material.get(), other);
  builder.Build(sk, out);
  ASSERT_TRUE(out.layoutChanged);
  ASSERT_EQ(out.subMeshes.size(), 1u);
  EXPECT_EQ(out.subMeshes[0].material, other);
}

// Weighted vertices blend their bones' placements; weights made for bones the skeleton lacks
// draw nothing instead of reading past its bones.
TEST(SkeletonWeights, WeightedMeshVerticesBlendTheirBones) {
  auto atlas = ParseAtlas(PageTexture());
  auto doc = nlohmann::json::parse(kRig);
  auto& glove = doc["skins"][0]["attachments"][2];
  glove["weighted"] = true;
  glove["vertices"] = {1, 1, 1, 0, 1, 2, 1, 0, 0, 0.5, 2, 0, 0, 0.5, 1, 0, 0, 1, 1};
  auto data = ParseRig(atlas, doc.dump());
  ASSERT_TRUE(data);
  Skeleton sk(data);
  const auto& mesh = static_cast<MeshAttachment&>(*sk.FindSlot("glove")->attachment());
  Vec2 world[3];
  mesh.ComputeWorldVertices(sk, *sk.FindSlot("glove"), world);
  ExpectNear(world[0], {1, 0});  // root only
  ExpectNear(world[1], {1, 0});  // half root (0, 0), half arm (2, 0)
  ExpectNear(world[2], {1, 1});  // on the turned, stretched hand

  auto small = nlohmann::json::parse(kRig);
  small["bones"] = {{{"name", "root"}}};
  small["slots"] = {{{"name", "glove"}, {"bone", 0}, {"attachment", "glove"}}};
  small["skins"] = nlohmann::json::array();
  small["animations"] = nlohmann::json::array();
  Skeleton other(ParseRig(atlas, small.dump()));
  mesh.ComputeWorldVertices(other, other.slots()[0], world);
  ExpectNear(world[2], {0, 0});
}

}  // namespace
