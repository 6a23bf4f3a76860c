/*
 * Runs the picture helpers against files in the app's folders. A texture saved under a bare name
 * lands as name.png in the persistent data folder and is read back by that name, as a texture or
 * as a sprite; a RawImage takes the full path instead. Each test saves its own picture first, so
 * neither depends on the other having run.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/storage/folders.h"
#include "src/scripting/utils/game_utils_pictures.h"
#include "tests/src/bridge/platform/app_folders_fixture.h"

namespace {

namespace G = mossbay::GameUtils;
using GameUtilsPictures = mossbay::testing_platform::AppFoldersTest;

// Saved, found, loaded back at its size, removed once; names and paths stay in the app's folders.
TEST_F(GameUtilsPictures, SaveLoadAndRemoveByName) {
  // Width and height differ so that a swap of the two would show when the picture is loaded back.
  auto tex = engine::Texture::Create(4, 3);
  ASSERT_TRUE(G::SaveTextureToPersistent(tex, "drawing"));
  const std::string path = (engine::Folders::PersistentData() / "drawing.png").string();
  EXPECT_TRUE(G::FileExists(path));
  auto back = G::GetTextureFrom("drawing");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width(), 4);
  EXPECT_EQ(back->height(), 3);
  auto sprite = G::GetSprite("drawing");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->rect.width, 4);
  EXPECT_EQ(sprite->pivot, (engine::Vec2{0.5f, 0.5f}));
  EXPECT_TRUE(G::RemoveTextureToPersistent("drawing"));
  // With the file gone, a second removal reports false, and the sprite lookup after it must fail
  // too rather than serve a loaded copy.
  EXPECT_FALSE(G::RemoveTextureToPersistent("drawing"));
  EXPECT_FALSE(G::GetSprite("drawing"));

  // The path lies inside the app's folder, so the null texture is the reason for this refusal.
  EXPECT_FALSE(G::SaveTexture(nullptr, path));
  EXPECT_FALSE(G::SaveTextureToPersistent(tex, "../escape"));
  EXPECT_FALSE(G::SaveTexture(tex, "/tmp/outside-the-app.png"));
  EXPECT_FALSE(G::GetTexture("/etc/passwd"));
}

TEST_F(GameUtilsPictures, RawImageShowsAPictureFile) {
  ASSERT_TRUE(G::SaveTextureToPersistent(engine::Texture::Create(4, 2), "shot"));
  const std::string path = (engine::Folders::PersistentData() / "shot.png").string();
  auto* parent = engine::SceneObject::Create("Panel");
  auto* child = engine::SceneObject::Create("Photo");
  child->transform()->SetParent(parent->transform(), false);
  auto* raw = child->AddComponent<engine::RawImage>();
  EXPECT_TRUE(G::SetTexture2RawImage(parent, "Photo", path));
  ASSERT_TRUE(raw->texture());
  EXPECT_EQ(raw->texture()->width(), 4);
  EXPECT_FALSE(G::SetTexture2RawImage(parent, "Photo", path + ".missing"));
  EXPECT_FALSE(G::SetTexture2RawImage(parent, "Nothing", path));
  // The cast selects the overload that takes the RawImage itself instead of a parent and child
  // name.
  EXPECT_FALSE(G::SetTexture2RawImage(static_cast<engine::RawImage*>(nullptr), path));
}

}  // namespace
