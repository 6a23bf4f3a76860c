#include <gtest/gtest.h>

#include <algorithm>

#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "src/content/textures/dynamic_asset_data.h"
#include "tests/src/content/textures/texture_cache_fixture.h"

namespace texturestest {
namespace {

using mossbay::DynamicAssetData;
using mossbay::SpriteInfo;

constexpr const char* kHats = R"({"type": "DynamicAssetData", "fields": {
  "path": "Assets/Game/abc/Pictures/hats.png.bytes",
  "trimInfo": {"originWidth": 256, "originHeight": 128, "trimRect": [8, 4, 240, 120]},
  "sprites": [
    {"name": "RedHat_01", "rect": [0, 0, 32, 16], "border": [1, 2, 3, 4], "pivot": [0, 1],
     "textureGUID": "g1", "originalName": "red hat", "alignment": 9},
    {"name": "Hat_blue", "rect": [32, 0, 32, 16]},
    {"name": "Scarf", "rect": [0, 16, 16, 16]}]}})";

std::vector<std::string> Names(const mossbay::SpriteInfoList& list) {
  std::vector<std::string> names;
  for (const auto& s : list) names.push_back(s ? s->name : "<none>");
  return names;
}

class AssetData : public TextureCacheTest {
 public:
  void SetUp() override {
    TextureCacheTest::SetUp();
    WriteFile(builtin / "data" / "hats.asset", kHats);
    data = engine::Resources::Load<DynamicAssetData>("data/hats");
    ASSERT_NE(data, nullptr);
  }
  std::shared_ptr<DynamicAssetData> data;
};

// The record reads its path, trim and sprite rectangles from the ".asset" file.
TEST_F(AssetData, ReadsTheRecord) {
  EXPECT_EQ(data->path, "Assets/Game/abc/Pictures/hats.png.bytes");
  ASSERT_TRUE(data->trimInfo.has_value());
  EXPECT_EQ(data->trimInfo->originWidth, 256);
  EXPECT_EQ(data->trimInfo->trimRect, (engine::Rect{8, 4, 240, 120}));
  EXPECT_TRUE(data->IsTrimValid());
  ASSERT_EQ(data->Count(), 3);
  const SpriteInfo& red = *data->RectAt(0);
  EXPECT_EQ(red.name, "RedHat_01");
  EXPECT_EQ(red.rect, (engine::Rect{0, 0, 32, 16}));
  EXPECT_EQ(red.border, engine::Vec4(1, 2, 3, 4));
  EXPECT_EQ(red.pivot, engine::Vec2(0, 1));
  EXPECT_EQ(red.textureGUID, "g1");
  EXPECT_EQ(red.originalName, "red hat");
  EXPECT_EQ(red.alignment, mossbay::SpriteAlignment::Custom);
  EXPECT_EQ(data->RectAt(1)->pivot, engine::Vec2(0.5f, 0.5f));
  EXPECT_EQ(data->RectAt(3), nullptr);
  EXPECT_EQ(data->RectAt(-1), nullptr);
}

struct TrimCase {
  const char* name;
  friend void PrintTo(const TrimCase& c, std::ostream* os) { *os << c.name; }
  const char* trimJson;
  bool valid;
};

class AssetTrim : public TextureCacheTest, public ::testing::WithParamInterface<TrimCase> {};

// The trim is valid only when present with a non-zero original width and height.
TEST_P(AssetTrim, TrimValidity) {
  WriteFile(builtin / "data" / "t.asset",
            std::string(R"({"type": "DynamicAssetData", "fields": )") +
                R"({"path": "p.bytes", "trimInfo": )" + GetParam().trimJson + "}}");
  auto d = engine::Resources::Load<DynamicAssetData>("data/t");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->IsTrimValid(), GetParam().valid);
  EXPECT_EQ(d->Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AssetTrim,
    ::testing::Values(TrimCase{"absent", "null", false},
                      TrimCase{"zero_width", R"({"originWidth": 0, "originHeight": 5})", false},
                      TrimCase{"zero_height", R"({"originWidth": 5, "originHeight": 0})", false},
                      TrimCase{"both_set", R"({"originWidth": 5, "originHeight": 5})", true}));

struct MatchCase {
  const char* name;
  friend void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }
  const char* match;
  std::vector<std::string> found;
};

class AssetMatch : public AssetData, public ::testing::WithParamInterface<MatchCase> {};

// Every blank-separated word must appear in the name, ignoring case; an empty match is the
// whole list.
TEST_P(AssetMatch, ListOfSprites) {
  EXPECT_EQ(Names(data->GetListOfSprites(GetParam().match)), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(Cases, AssetMatch,
                         ::testing::Values(MatchCase{"hat_and_red", "Hat red", {"RedHat_01"}},
                                           MatchCase{"extra_blanks", "  hat   RED ", {"RedHat_01"}},
                                           MatchCase{"one_word", "HAT", {"RedHat_01", "Hat_blue"}},
                                           MatchCase{"no_match", "hat scarf", {}},
                                           MatchCase{
                                               "empty", "", {"RedHat_01", "Hat_blue", "Scarf"}}));

// Lists answered share their records with the data: the empty match is the list itself.
TEST_F(AssetData, ListsShareRecords) {
  EXPECT_EQ(data->GetListOfSprites("").front(), data->RectAt(0));
  EXPECT_EQ(data->GetListOfSprites("blue").front(), data->RectAt(1));
}

// A record without a name answers every name; otherwise names must match exactly.
TEST_F(AssetData, SpriteInfoLookup) {
  EXPECT_EQ(data->GetSpriteInfo("Scarf"), data->RectAt(2));
  EXPECT_EQ(data->GetSpriteInfo("scarf"), nullptr);
  EXPECT_TRUE(data->Contains("Hat_blue"));
  EXPECT_FALSE(data->Contains("hat_blue"));

  data->Add("", {1, 1, 1, 1}, "g");
  for (const char* name : {"Scarf", "RedHat_01", "nothing", ""})
    EXPECT_EQ(data->GetSpriteInfo(name), data->RectAt(3)) << name;
}

// Add updates the first record of the name or appends one; Remove drops the given records.
TEST_F(AssetData, AddAndRemove) {
  data->Add("Scarf", {1, 2, 3, 4}, "g2");
  EXPECT_EQ(data->Count(), 3);
  EXPECT_EQ(data->RectAt(2)->rect, (engine::Rect{1, 2, 3, 4}));
  EXPECT_EQ(data->RectAt(2)->textureGUID, "g2");

  data->Add("Boot", {0, 0, 5, 5}, "g3");
  ASSERT_EQ(data->Count(), 4);
  EXPECT_EQ(data->RectAt(3)->name, "Boot");
  EXPECT_EQ(data->RectAt(3)->pivot, engine::Vec2(0.5f, 0.5f));

  auto stranger = std::make_shared<SpriteInfo>();
  data->Remove(stranger);
  EXPECT_EQ(data->Count(), 4);
  data->Remove(data->GetListOfSprites("hat"));
  EXPECT_EQ(Names(data->sprites), (std::vector<std::string>{"Scarf", "Boot"}));
  data->Remove(data->RectAt(0));
  EXPECT_EQ(Names(data->sprites), (std::vector<std::string>{"Boot"}));
}

// A sprite is made once per name and answered whatever texture is passed, until its texture
// is destroyed; names without a record answer none.
TEST_F(AssetData, SpritesAreCachedByName) {
  auto a = engine::Texture::Create(64, 32);
  auto b = engine::Texture::Create(64, 32);
  auto red = data->GetSprite("RedHat_01", a);
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->rect, (engine::Rect{0, 0, 32, 16}));
  EXPECT_EQ(red->name(), "RedHat_01");
  EXPECT_EQ(data->GetSprite("RedHat_01", b), red);
  EXPECT_EQ(data->GetSprite(data->RectAt(0), b), red);
  EXPECT_EQ(data->GetSprite("Missing", a), nullptr);
  EXPECT_EQ(data->mSpriteDict.count("RedHat_01"), 1u);

  engine::DestroyAsset(a);
  Frames(1);
  auto remade = data->GetSprite("RedHat_01", b);
  ASSERT_NE(remade, nullptr);
  EXPECT_NE(remade, red);
  EXPECT_EQ(remade->texture, b);
}

// A sprite record that is not an object fails the whole asset, naming the place.
TEST_F(AssetData, MalformedRecordFails) {
  WriteFile(builtin / "data" / "bad.asset",
            R"({"type": "DynamicAssetData", "fields": {"sprites": [{"nom": "x"}]}})");
  EXPECT_EQ(engine::Resources::Load<DynamicAssetData>("data/bad"), nullptr);
  EXPECT_TRUE(Logged("nom"));
}

}  // namespace
}  // namespace texturestest
