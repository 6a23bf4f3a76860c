/*
 * Checks how atlas and rig documents are parsed: valid ones are read back through their regions,
 * skins, linked meshes and animations, and broken ones must yield null and an error that names the
 * faulty place. The refusal tests share one pattern: parse the fixture's JSON afresh, apply one
 * change, dump it to text and hand that to the engine's parser. The indexes in the changes and
 * messages follow the order of entries in kAtlas and kRig.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "engine/skeleton/animation.h"
#include "tests/engine/skeleton/skeleton_fixture.h"

namespace {

using nlohmann::json;
using namespace skeleton_test;

// Rotated and trimmed regions keep their place on the page as texture coordinates.
TEST(SkeletonAtlas, RegionsKnowTheirPlaceRotationAndTrim) {
  auto atlas = ParseAtlas(PageTexture());
  ASSERT_TRUE(atlas);
  ASSERT_EQ(atlas->pages().size(), 1u);
  EXPECT_EQ(atlas->pages()[0]->width, 8);
  ASSERT_TRUE(atlas->pages()[0]->material);
  EXPECT_EQ(atlas->pages()[0]->material->mainTexture(), atlas->pages()[0]->texture);

  // Texture coordinates run upwards while page rows count down, so a region from row 0 to 8 has v
  // 1 at its top and v2 0 at its bottom. Its 4 of 8 columns give u2 0.5.
  auto red = atlas->FindRegion("red");
  ASSERT_TRUE(red);
  EXPECT_FLOAT_EQ(red->u, 0);
  EXPECT_FLOAT_EQ(red->u2, 0.5f);
  EXPECT_FLOAT_EQ(red->v, 1);
  EXPECT_FLOAT_EQ(red->v2, 0);
  EXPECT_EQ(red->originalWidth, 4);  // untrimmed: the packed size

  // 4 x 2 turned: 2 x 4 page pixels from (0, 4), the lower half of the page's left quarter.
  auto turned = atlas->FindRegion("turned");
  ASSERT_TRUE(turned);
  EXPECT_FLOAT_EQ(turned->u2, 0.25f);
  EXPECT_FLOAT_EQ(turned->v, 0.5f);
  EXPECT_FLOAT_EQ(turned->v2, 0);
  // Because the picture lies on its side, its height of 2 pixels runs along u (2 / 8 = 0.25) and
  // its width of 4 along v (4 / 8 = 0.5).
  engine::Vec2 corners[4];
  turned->CornerUvs(corners);
  EXPECT_EQ(corners[0], engine::Vec2(0.25f, 0));  // picture lower-left
  EXPECT_EQ(corners[3], engine::Vec2(0, 0));      // picture upper-left
  EXPECT_EQ(corners[2], engine::Vec2(0, 0.5f));   // picture upper-right

  auto small = atlas->FindRegion("small");
  ASSERT_TRUE(small);
  // The size before trimming, though only 4 columns are packed on the page.
  EXPECT_EQ(small->originalWidth, 8);
  EXPECT_FLOAT_EQ(small->offsetX, 2);
}

// One way to break a document. change edits the parsed JSON in place, and message need only occur
// somewhere in the error, so it may leave out the file name or the start of the path.
struct Refusal {
  const char* name;
  std::function<void(json&)> change;
  const char* message;
};

TEST(SkeletonDocuments, BadDocumentsAreRefusedNamingThePlace) {
  // In the "cycle" case the root's parent becomes the hand, closing the ring hand, arm, root,
  // hand; its message names no bone index.
  const Refusal cases[] = {
      {"parent out of range", [](json& d) { d["bones"][0]["parent"] = 5; },
       "hero.skel: bones[0].parent: index 5 out of range"},
      {"cycle", [](json& d) { d["bones"][1]["parent"] = 0; }, "parent: bone parents form a cycle"},
      {"bone to itself", [](json& d) { d["bones"][2]["parent"] = 2; },
       "bones[2].parent: bone parents form a cycle"},
      {"slot bone", [](json& d) { d["slots"][2]["bone"] = 3; }, "slots[2].bone: index 3"},
      {"missing region", [](json& d) { d["skins"][0]["attachments"][0]["region"] = "nope"; },
       "skins[0].attachments[0].region: no region \"nope\" in the atlas"},
      {"attachment slot", [](json& d) { d["skins"][0]["attachments"][1]["slot"] = -1; },
       "skins[0].attachments[1].slot: index -1 out of range"},
      {"triangle index", [](json& d) { d["skins"][0]["attachments"][2]["triangles"][2] = 3; },
       "skins[0].attachments[2].triangles[2]: vertex index out of range"},
      {"uv count", [](json& d) { d["skins"][0]["attachments"][2]["uvs"].erase(5); },
       "skins[0].attachments[2].uvs: expected one u, v pair per vertex"},
      {"weighted bone",
       [](json& d) {
         auto& a = d["skins"][0]["attachments"][2];
         a["weighted"] = true;
         // Each vertex is a bone count, then bone, x, y and weight for each bone. With one bone
         // apiece, the second vertex starts at index 5, so its bone, 7, is at index 6, and the rig
         // has only bones 0 to 2.
         a["vertices"] = json::array({1, 0, 0, 0, 1, 1, 7, 1, 0, 1, 1, 0, 1, 1, 1});
       },
       "skins[0].attachments[2].vertices[6]: bone index out of range"},
      {"linked parent", [](json& d) { d["skins"][1]["attachments"][1]["parent"] = "cape"; },
       "skins[1].attachments[1].parent: no mesh \"cape\""},
      {"animation bone", [](json& d) { d["animations"][0]["bones"][0]["bone"] = 9; },
       "animations[0].bones[0].bone: index 9 out of range"},
      {"frame order", [](json& d) { d["animations"][0]["bones"][0]["rotate"][1][0] = 0; },
       "animations[0].bones[0].rotate[1]: frame times must increase"},
      {"event index", [](json& d) { d["animations"][0]["events"][0][1] = 4; },
       "animations[0].events[0][1]: event index out of range"},
      {"attachment frame", [](json& d) { d["animations"][0]["slots"][0]["attachment"][0][1] = 3; },
       "animations[0].slots[0].attachment[0]: expected [time, name or null]"},
      {"huge number", [](json& d) { d["bones"][1]["x"] = 1e9; }, "bones[1].x: number out of range"},
      {"too many bones",
       [](json& d) {
         // Together with the rig's own three this makes 1103 bones, past the limit of 1024.
         for (int i = 0; i < 1100; ++i) d["bones"].push_back({{"name", "b"}});
       },
       "bones: more than 1024 entries"},
      {"no atlas", [](json& d) { d["atlas"] = "other.atlas"; },
       "hero.skel: atlas: no atlas \"other.atlas\""},
      {"unknown type", [](json& d) { d["skins"][0]["attachments"][0]["type"] = "path"; },
       "skins[0].attachments[0].type: unknown attachment type"},
  };
  auto atlas = ParseAtlas(PageTexture());
  for (const Refusal& c : cases) {
    // A fresh copy for each case keeps one change from leaking into the next.
    json doc = json::parse(kRig);
    c.change(doc);
    std::string error;
    // ParseRig isn't used, as it would count the expected null as a failure.
    auto data = engine::SkeletonData::Parse(
        doc.dump(), "hero.skel",
        [&](std::string_view path) { return path == "hero.atlas" ? atlas : nullptr; }, &error);
    EXPECT_FALSE(data) << c.name;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
  }
  std::string error;
  // Text that isn't JSON is refused before any atlas is looked up, so no resolver is given. The
  // whole message is compared here, not a part of it.
  EXPECT_FALSE(engine::SkeletonData::Parse("[1,", "hero.skel", nullptr, &error));
  EXPECT_EQ(error, "hero.skel: document: not a JSON object");
}

TEST(SkeletonDocuments, BadAtlasesAreRefusedNamingThePlace) {
  // The page is 8 x 8. Moving "green" to x 6 makes it end at 6 + 4 = 10. "turned" at y 5 would fit
  // unrotated (5 + 2 = 7), but its turned height of 4 takes it to 9. An offset of 5 puts the
  // trimmed picture's edge at 5 + 4 = 9, beyond its original width of 8.
  const Refusal cases[] = {
      {"no texture", [](json& d) { d["pages"][0]["texture"] = "gone.png"; },
       "hero.atlas: pages[0].texture: no texture \"gone.png\""},
      {"outside page", [](json& d) { d["regions"][1]["x"] = 6; },
       "regions[1]: region lies outside its page"},
      {"rotated outside", [](json& d) { d["regions"][3]["y"] = 5; },
       "regions[3]: region lies outside its page"},
      {"page index", [](json& d) { d["regions"][0]["page"] = 1; },
       "regions[0].page: index 1 out of range"},
      {"trim outside", [](json& d) { d["regions"][2]["offsetX"] = 5; },
       "regions[2]: trimmed picture lies outside its original size"},
  };
  auto page = PageTexture();
  for (const Refusal& c : cases) {
    json doc = json::parse(kAtlas);
    c.change(doc);
    std::string error;
    auto atlas = engine::Atlas::Parse(
        doc.dump(), "hero.atlas",
        [&](std::string_view path) { return path == "page.png" ? page : nullptr; }, &error);
    EXPECT_FALSE(atlas) << c.name;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
  }
}

// The data keeps what the document says: skins, default skin, linked meshes sharing geometry,
// animation durations from their last frame.
TEST(SkeletonDocuments, DataHoldsSkinsLinksAndAnimations) {
  auto data = ParseRig(ParseAtlas(PageTexture()));
  ASSERT_TRUE(data);
  EXPECT_EQ(data->bones().size(), 3u);
  // Parents come before their children, root, arm, hand, although the document lists the hand
  // first.
  EXPECT_EQ(data->updateOrder(), (std::vector<int>{1, 2, 0}));
  ASSERT_TRUE(data->defaultSkin());
  auto blue = data->FindSkin("blue");
  ASSERT_TRUE(blue);
  // The cast gives null if the attachment is missing or no mesh, which the assertion below
  // catches.
  auto linked = std::dynamic_pointer_cast<engine::MeshAttachment>(blue->GetAttachment(2, "glove"));
  auto parent = data->defaultSkin()->GetAttachment(2, "glove");
  ASSERT_TRUE(linked);
  // Compares identity, not content: the link must point at the very attachment the default skin
  // holds.
  EXPECT_EQ(linked->parentMesh, parent);
  EXPECT_EQ(linked->geometry, static_cast<engine::MeshAttachment&>(*parent).geometry);
  EXPECT_EQ(linked->region()->name, "green");
  ASSERT_EQ(linked->uvs().size(), 3u);
  // The document's u of 1 is mapped into the linked mesh's own region, 0.5 + 1 * 0.5 = 1; in the
  // parent's red region it would be 0.5.
  EXPECT_FLOAT_EQ(linked->uvs()[1].x, 1.0f);  // the green half's right edge
  ASSERT_TRUE(data->FindAnimation("wave"));
  // The rotation's last key, at 1 s, decides; the last event is at 0.75 s and the last attachment
  // key at 0.5 s.
  EXPECT_FLOAT_EQ(data->FindAnimation("wave")->duration(), 1);
}

}  // namespace
