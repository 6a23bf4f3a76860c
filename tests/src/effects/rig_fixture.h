// A dressed character for the skeleton effect tests: a 32 x 32 page with a wide (20 px) and a
// narrow (8 px) region, a hat and a shoe shown by region attachments and a cape by a mesh, a
// "winter" skin, and the texture cache reading images from built-in resources.
#pragma once

#include <memory>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/skeleton/skeleton_animation.h"
#include "tests/engine/skeleton/skeleton_fixture.h"
#include "tests/src/content/textures/texture_cache_fixture.h"

namespace rigtest {

// The regions differ in width and do not overlap: "wide" covers rows 0 to 9 of the page and
// "narrow" rows 10 to 17.
inline const char* kRigAtlas = R"({
  "pages": [{"name": "dress", "texture": "dress.png"}],
  "regions": [
    {"name": "wide", "page": 0, "x": 0, "y": 0, "width": 20, "height": 10},
    {"name": "narrow", "page": 0, "x": 0, "y": 10, "width": 8, "height": 8}]})";

// Attachments name their slot by its position in the slots list, so reordering the slots means
// renumbering them. "winter" swaps the regions of hat and shoe, which makes a change of skin
// visible in the region widths, and it has no entry for the cape.
inline const char* kRigDoc = R"({
  "atlas": "dress.atlas",
  "bones": [{"name": "root"}],
  "slots": [
    {"name": "hat", "bone": 0, "attachment": "hat"},
    {"name": "shoe", "bone": 0, "attachment": "shoe"},
    {"name": "cape", "bone": 0, "attachment": "cape"}],
  "skins": [
    {"name": "default", "attachments": [
      {"slot": 0, "name": "hat", "region": "wide", "width": 2, "height": 1},
      {"slot": 1, "name": "shoe", "region": "narrow", "x": 1, "width": 0.5, "height": 0.5},
      {"slot": 2, "name": "cape", "type": "mesh", "region": "narrow",
       "uvs": [0, 0, 1, 0, 1, 1], "vertices": [0, 0, 1, 0, 1, 1], "triangles": [0, 1, 2]}]},
    {"name": "winter", "attachments": [
      {"slot": 0, "name": "hat", "region": "narrow", "width": 1, "height": 1},
      {"slot": 1, "name": "shoe", "region": "wide", "width": 3, "height": 1}]}]})";

class RigTest : public texturestest::TextureCacheTest {
 public:
  // The order is fixed by what each step hands on: the page must exist before the atlas asks for
  // it, and the atlas before the skeleton data does.
  void SetUp() override {
    TextureCacheTest::SetUp();
    engine::RegisterSkeletonTypes();
    page = engine::Texture::Create(32, 32);
    page->SetName("dress");
    std::string error;
    // Only "dress.png" yields a texture; another name in the atlas text would get null.
    atlas = engine::Atlas::Parse(
        kRigAtlas, "dress.atlas",
        [&](std::string_view p) { return p == "dress.png" ? page : nullptr; }, &error);
    ASSERT_TRUE(atlas) << error;
    data = engine::SkeletonData::Parse(
        kRigDoc, "dress.skel", [&](std::string_view) { return atlas; }, &error);
    ASSERT_TRUE(data) << error;
  }

  // All characters share the one SkeletonData, which has to be set before Initialize() is called.
  // The scene object holds the returned component.
  engine::SkeletonAnimation* Character(const char* name = "Hero") {
    auto* o = engine::SceneObject::Create(name);
    auto* sa = o->AddComponent<engine::SkeletonAnimation>();
    sa->SetSkeletonData(data);
    sa->Initialize(false);
    return sa;
  }

  static std::shared_ptr<engine::Texture> Picture(int w, int h, const char* name) {
    auto t = engine::Texture::Create(w, h);
    t->SetName(name);
    return t;
  }

  std::shared_ptr<engine::Texture> page;
  std::shared_ptr<engine::Atlas> atlas;
  std::shared_ptr<engine::SkeletonData> data;
};

// Gives null when the attachment is null or of another kind; otherwise the result shares ownership
// with the argument.
template <class T>
std::shared_ptr<T> As(const std::shared_ptr<engine::Attachment>& a) {
  return std::dynamic_pointer_cast<T>(a);
}

}  // namespace rigtest
