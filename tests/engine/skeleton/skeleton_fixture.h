// A small hand-made character for the skeleton tests: an 8 x 8 page whose left half is red and
// right half green, and a rig of three bones listed child first.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/texture.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton_data.h"

namespace skeleton_test {

constexpr engine::Color32 kRed{255, 0, 0, 255};
constexpr engine::Color32 kGreen{0, 255, 0, 255};

// The colour changes at column 4, exactly where the atlas's "red" region ends and "green" begins.
// All rows are alike, so the picture looks the same whichever way up it is read.
inline std::shared_ptr<engine::Texture> PageTexture() {
  auto t = engine::Texture::Create(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) t->SetPixel(x, y, x < 4 ? kRed : kGreen);
  t->SetName("page");
  return t;
}

// Four regions share the 8 x 8 page and may overlap. "small" is trimmed: its 4 x 4 pixels sit at
// (2, 1) in an 8 x 6 original, reaching 6 of 8 across and 5 of 6 in height. "turned" is a 4 x 2
// picture stored as 2 x 4 pixels, so from y 4 it ends exactly at the page's edge, 8. Tests change
// regions by index, so keep their order.
inline const char* kAtlas = R"({
  "pages": [{"name": "page", "texture": "page.png", "filter": "nearest"}],
  "regions": [
    {"name": "red", "page": 0, "x": 0, "y": 0, "width": 4, "height": 8},
    {"name": "green", "page": 0, "x": 4, "y": 0, "width": 4, "height": 8},
    {"name": "small", "page": 0, "x": 4, "y": 0, "width": 4, "height": 4,
     "offsetX": 2, "offsetY": 1, "originalWidth": 8, "originalHeight": 6},
    {"name": "turned", "page": 0, "x": 0, "y": 4, "width": 4, "height": 2, "rotate": true}]})";

// Bones: hand (child of arm), root, arm (child of root, turned a quarter).
inline const char* kRig = R"({
  "atlas": "hero.atlas",
  "bones": [
    {"name": "hand", "parent": 2, "x": 1, "scaleX": 2},
    {"name": "root"},
    {"name": "arm", "parent": 1, "x": 2, "rotation": 90}],
  "slots": [
    {"name": "body", "bone": 1, "attachment": "body"},
    {"name": "head", "bone": 1, "attachment": "head", "color": [1, 1, 1, 1]},
    {"name": "glove", "bone": 0, "attachment": "glove"}],
  "skins": [
    {"name": "default", "attachments": [
      {"slot": 0, "name": "body", "region": "red", "width": 1, "height": 1},
      {"slot": 1, "name": "head", "region": "green", "y": 0.5, "width": 0.5, "height": 0.5},
      {"slot": 2, "name": "glove", "type": "mesh", "region": "red",
       "uvs": [0, 0, 1, 0, 1, 1], "vertices": [0, 0, 1, 0, 1, 1], "triangles": [0, 1, 2]}]},
    {"name": "blue", "attachments": [
      {"slot": 1, "name": "head", "region": "red", "y": 0.5, "width": 0.25, "height": 0.25},
      {"slot": 2, "name": "glove", "type": "linkedmesh", "region": "green", "parent": "glove",
       "skin": "default"}]}],
  "events": [{"name": "step", "int": 3}],
  "animations": [
    {"name": "wave", "bones": [{"bone": 2, "rotate": [[0, 0], [1, 90]]}],
     "slots": [{"slot": 1, "attachment": [[0, "head"], [0.5, null]]}],
     "events": [[0.25, 0], [0.75, 0, 7]]},
    {"name": "lift", "bones": [{"bone": 1, "translate": [[0, 0, 0], [1, 0, 2]]},
                               {"bone": 2, "rotate": [[0, -90]]}],
     "slots": [{"slot": 0, "color": [[0, 1, 1, 1, 1], [1, 0, 0, 0, 1]]}]}]})";

// Parses an atlas document with page standing in for the file "page.png"; any other path resolves
// to null. A failed parse is recorded with the parser's message but doesn't stop the test: null
// comes back, so a caller that dereferences the result should assert on it first. Pass text to
// parse a changed document.
inline std::shared_ptr<engine::Atlas> ParseAtlas(std::shared_ptr<engine::Texture> page,
                                                 const std::string& text = kAtlas) {
  std::string error;
  auto atlas = engine::Atlas::Parse(
      text, "hero.atlas",
      [&](std::string_view path) { return path == "page.png" ? page : nullptr; }, &error);
  EXPECT_TRUE(atlas) << error;
  return atlas;
}

// Works like ParseAtlas, one level up: the rig asks for its atlas by path, and only "hero.atlas",
// the name written in kRig, gets the one given here. A null atlas looks to the parser just like an
// unknown path. Tests that expect a refusal call SkeletonData::Parse themselves, since a null
// result counts as a failure here.
inline std::shared_ptr<engine::SkeletonData> ParseRig(std::shared_ptr<engine::Atlas> atlas,
                                                      const std::string& text = kRig) {
  std::string error;
  auto data = engine::SkeletonData::Parse(
      text, "hero.skel",
      [&](std::string_view path) { return path == "hero.atlas" ? atlas : nullptr; }, &error);
  EXPECT_TRUE(data) << error;
  return data;
}

}  // namespace skeleton_test
