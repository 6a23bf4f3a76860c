/*
 * Writes package files with PackageWriter, loads them back with Package and checks assets, scenes,
 * references, unloading and errors. A test adds assets and scenes to a writer, WritePackage puts
 * the file beside the resources folder, and LoadFromFile opens it; from then on its assets are
 * asked for by path and its scenes by name through engine::Scenes. Loaded packages are shared
 * state: references in one package can be answered by another, and a file cannot be loaded again
 * until its package is unloaded.
 */
#include <gtest/gtest.h>

#include "engine/assets/font.h"
#include "engine/assets/package_manifest.h"
#include "engine/assets/sprite.h"
#include "engine/assets/texture.h"
#include "engine/core/document.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "tests/engine/assets/font_fixture.h"
#include "tests/engine/assets/package_fixture.h"

namespace {

using engine::Package;
using engine::PackageWriter;
using engine::SceneObject;
using engine::TextAsset;
using engine::Texture;

// Component whose two asset fields let scenes and templates show which object a reference resolved
// to.
struct Label : engine::Behaviour {
  std::shared_ptr<TextAsset> text;
  std::shared_ptr<engine::Sprite> sprite;
};

// Registers Label after the base SetUp, so that documents naming it can be read in each test.
class Packages : public assetstest::PackageTest {
 public:
  void SetUp() override {
    PackageTest::SetUp();
    engine::Types::Register<Label>("Label")
        .Base<engine::Behaviour>()
        .Field("text", &Label::text)
        .Field("sprite", &Label::sprite);
  }

  // A package of one text asset.
  std::filesystem::path OneText(const std::string& file, const std::string& text) {
    // The name inside the package differs from the file name: OneText("once", "x") writes
    // packages/once, which calls itself "test/once".
    PackageWriter w("test/" + file);
    w.AddAsset("assets/game/abc/Note.txt", text);
    return WritePackage(w, file);
  }
};

// Every kind of asset comes back from a package as the built-in resources would make it, and
// a scene of the package loads by level name with its references resolved.
TEST_F(Packages, RoundTripsEveryKindAndScenes) {
  // Describes one package, "abc/ui", with a hash of 32 characters and no dependencies; its name is
  // what GetAllAssetBundles must return further down.
  const std::string manifest = R"({"packages": {"abc/ui": {"hash": ")" + std::string(32, 'a') +
                               R"(", "dependencies": []}}})";
  PackageWriter w("abc/ui");
  // The mixed case matters: asset names are lowered, so this one is listed as
  // assets/game/abc/ui/title.txt and its asset is named "title".
  ASSERT_TRUE(w.AddAsset("Assets/Game/ABC/UI/Title.txt", "Hello"));
  ASSERT_TRUE(w.AddAsset("assets/game/abc/main.lua", "return 1"));
  ASSERT_TRUE(w.AddAsset("assets/game/abc/ui/icon.png", assetstest::SolidPng(4, 2, 10, 20, 30)));
  ASSERT_TRUE(
      w.AddAsset("assets/game/abc/ui/photo.jpg", assetstest::SolidJpeg(8, 8, 250, 250, 250)));
  ASSERT_TRUE(w.AddAsset("assets/game/abc/ui/icon.asset",
                         R"({"type": "Sprite", "fields": {"texture": {"asset":
                            "assets/game/abc/ui/icon.png"}, "rect": [0, 0, 4, 2]}})"));
  ASSERT_TRUE(w.AddAsset("assets/game/abc/ui/panel.template",
                         R"({"objects": [{"name": "Panel", "components": [{"type": "Label",
                            "fields": {"text": {"asset": "assets/game/abc/ui/title.txt"}}}]}]})"));
  ASSERT_TRUE(w.AddAsset("assets/game/abc/prefabs/launch.prefab",
                         R"({"objects": [{"name": "Launch"}]})"));
  ASSERT_TRUE(w.AddAsset("assets/game/abc/font.ttf",
                         assetstest::ReadWhole(assetstest::DebianFont("dejavu/DejaVuSans.ttf"))));
  ASSERT_TRUE(w.AddAsset(engine::PackageManifest::kAssetName, manifest));
  // The scene is known by the level name AbcMain, separate from its path, and its sprite reference
  // leads through icon.asset to icon.png.
  ASSERT_TRUE(w.AddScene("AbcMain", "assets/game/abc/AbcMain.scene",
                         R"({"objects": [{"name": "AbcRoot", "components": [{"type": "Label",
                            "fields": {"sprite": {"asset": "assets/game/abc/ui/icon.asset"}}}]}]})"));
  // The refusals cover a name that equals an earlier one once lowered, an empty name, and a scene
  // name already taken even though the path is new.
  EXPECT_FALSE(w.AddAsset("assets/game/abc/ui/title.TXT", "again"));
  EXPECT_FALSE(w.AddAsset("", "empty"));
  EXPECT_FALSE(w.AddScene("AbcMain", "assets/other.scene", "{}"));

  auto pkg = Package::LoadFromFile(WritePackage(w, "abc_ui"));
  ASSERT_TRUE(pkg);
  EXPECT_EQ(pkg->packageName(), "abc/ui");
  EXPECT_TRUE(pkg->IsLoaded());
  EXPECT_EQ(pkg->GetAllAssetNames().front(), "assets/game/abc/ui/title.txt");
  // Nine are the successful AddAsset calls, the manifest included. The scene is listed separately
  // and the refused entries leave nothing behind.
  EXPECT_EQ(pkg->GetAllAssetNames().size(), 9u);
  EXPECT_EQ(pkg->GetAllScenePaths(), (std::vector<std::string>{"AbcMain"}));
  EXPECT_TRUE(pkg->Contains("ASSETS/game/abc/ui/title.txt"));
  EXPECT_EQ(Package::AllLoaded().size(), 1u);

  auto title = pkg->LoadAsset<TextAsset>("assets/game/abc/ui/Title.txt");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->text(), "Hello");
  EXPECT_EQ(title->name(), "title");
  EXPECT_EQ(pkg->LoadAsset<TextAsset>("assets/game/abc/ui/title.txt"), title);  // shared
  EXPECT_EQ(pkg->LoadAsset<TextAsset>("assets/game/abc/main.lua")->text(), "return 1");
  EXPECT_FALSE(pkg->LoadAsset<Texture>("assets/game/abc/ui/title.txt"));  // another type

  auto icon = pkg->LoadAsset<Texture>("assets/game/abc/ui/icon.png");
  ASSERT_TRUE(icon);
  // Pixel (3, 1) is the last column and row of the 4 by 2 image, and the alpha of 255 comes from
  // SolidPng.
  EXPECT_EQ(icon->GetPixel(3, 1), (engine::Color32{10, 20, 30, 255}));
  // JPEG is lossy, so the width is compared here and not a pixel colour.
  EXPECT_EQ(pkg->LoadAsset<Texture>("assets/game/abc/ui/photo.jpg")->width(), 8);
  auto sprite = pkg->LoadAsset<engine::Sprite>("assets/game/abc/ui/icon.asset");
  ASSERT_TRUE(sprite);
  // The sprite's reference must give the very texture loaded above, since both pointers are
  // compared and not their contents.
  EXPECT_EQ(sprite->texture, icon);
  EXPECT_EQ(pkg->LoadAsset<engine::Font>("assets/game/abc/font.ttf")->familyName(), "DejaVu Sans");
  auto m = pkg->LoadAsset<engine::PackageManifest>(engine::PackageManifest::kAssetName);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->GetAllAssetBundles(), (std::vector<std::string>{"abc/ui"}));

  auto tmpl = pkg->LoadAsset<engine::Template>("assets/game/abc/ui/panel.template");
  ASSERT_TRUE(tmpl);
  SceneObject* panel = engine::Instantiate(*tmpl);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetComponent<Label>()->text, title);
  auto prefab = pkg->LoadAsset<engine::Template>("assets/game/abc/prefabs/launch.prefab");
  ASSERT_TRUE(prefab);
  EXPECT_EQ(engine::Instantiate(*prefab)->name(), "Launch");

  ASSERT_TRUE(engine::Scenes::Load("AbcMain"));
  SceneObject* root = SceneObject::Find("AbcRoot");
  ASSERT_NE(root, nullptr);
  // The scene was loaded through Scenes rather than through pkg, yet its reference reaches the
  // same sprite object that pkg already handed out.
  EXPECT_EQ(root->GetComponent<Label>()->sprite, sprite);
}

// A document's reference looks in its own package, then in the other loaded packages, then in
// the built-in resources.
TEST_F(Packages, ReferencesResolveOwnPackageThenOthersThenBuiltins) {
  Write("shared/builtin.txt", "from the resources");
  PackageWriter common("common");
  common.AddAsset("assets/common/shared.txt", "from common");
  // The same path as in the second package, with other text. This package is loaded first, so
  // reading "own" below shows that a document's own package wins whatever the load order.
  common.AddAsset("assets/game/abc/own.txt", "shadowed");
  // The returned pointer is dropped at once, yet the package must still answer references when the
  // scene loads, so staying loaded does not depend on the caller holding it.
  ASSERT_TRUE(Package::LoadFromFile(WritePackage(common, "common")));

  PackageWriter game("abc");
  game.AddAsset("assets/game/abc/own.txt", "own");
  game.AddScene("Abc", "assets/game/abc/abc.scene", R"({"objects": [
      {"name": "Own", "components": [{"type": "Label", "fields": {"text": {"asset": "assets/game/abc/own.txt"}}}]},
      {"name": "Other", "components": [{"type": "Label", "fields": {"text": {"asset": "assets/common/shared.txt"}}}]},
      {"name": "Builtin", "components": [{"type": "Label", "fields": {"text": {"asset": "shared/builtin.txt"}}}]}]})");
  ASSERT_TRUE(Package::LoadFromFile(WritePackage(game, "abc")));

  ASSERT_TRUE(engine::Scenes::Load("Abc"));
  auto textOf = [](const char* name) {
    return SceneObject::Find(name)->GetComponent<Label>()->text->text();
  };
  EXPECT_EQ(textOf("Own"), "own");
  EXPECT_EQ(textOf("Other"), "from common");
  EXPECT_EQ(textOf("Builtin"), "from the resources");
}

// One file is loaded once at a time, however its path is spelled; after unloading it loads again.
TEST_F(Packages, LoadsOneFileOnceAtATime) {
  auto file = OneText("once", "x");
  auto first = Package::LoadFromFile(file);
  ASSERT_TRUE(first);
  EXPECT_FALSE(Package::LoadFromFile(file));
  // The path goes up from packages and back into it, so it names the same file with a different
  // spelling.
  EXPECT_FALSE(Package::LoadFromFile(file.parent_path() / ".." / "packages" / "once"));
  EXPECT_TRUE(Logged("is already loaded"));
  EXPECT_EQ(Package::AllLoaded().size(), 1u);
  first->Unload(false);
  // Here first still points to the old package object; it is Unload, not the release of that
  // pointer, that frees the file for another load.
  EXPECT_TRUE(Package::LoadFromFile(file));
}

// Unloading without destroying leaves loaded assets to their holders; the package forgets its
// assets and scenes.
TEST_F(Packages, UnloadKeepsAssetsForTheirHolders) {
  PackageWriter w("keep");
  w.AddAsset("assets/a.txt", "kept");
  w.AddScene("KeepScene", "assets/keep.scene", R"({"objects": []})");
  auto pkg = Package::LoadFromFile(WritePackage(w, "keep"));
  ASSERT_TRUE(pkg);
  auto text = pkg->LoadAsset<TextAsset>("assets/a.txt");
  // The handle is made from the raw pointer to watch the object's state, while text is the shared
  // pointer that keeps it.
  engine::Ref<TextAsset> handle(text.get());
  EXPECT_TRUE(engine::Scenes::Exists("KeepScene"));

  pkg->Unload(false);
  // Destruction takes effect at the end of a frame, so one frame has to run before the checks can
  // show that the asset was not destroyed.
  Frames(1);
  EXPECT_FALSE(pkg->IsLoaded());
  EXPECT_TRUE(Package::AllLoaded().empty());
  EXPECT_TRUE(handle.live());
  EXPECT_FALSE(text->IsMarkedForDestroy());
  EXPECT_EQ(text->text(), "kept");
  EXPECT_FALSE(pkg->LoadAsset<TextAsset>("assets/a.txt"));
  EXPECT_TRUE(Logged("is unloaded"));
  EXPECT_TRUE(pkg->GetAllAssetNames().empty());
  EXPECT_FALSE(engine::Scenes::Exists("KeepScene"));
}

// Unloading with its objects destroys the assets the way Destroy does: marked at once, their
// handles dead from the end of the frame.
TEST_F(Packages, UnloadWithObjectsDestroysLoadedAssets) {
  auto pkg = Package::LoadFromFile(OneText("destroy", "gone"));
  ASSERT_TRUE(pkg);
  auto text = pkg->LoadAsset<TextAsset>("assets/game/abc/note.txt");
  engine::Ref<TextAsset> handle(text.get());

  pkg->Unload(true);
  EXPECT_TRUE(text->IsMarkedForDestroy());
  // Between the mark and the end of the frame the handle is still live but no longer usable; after
  // Frames(1) it is not live either.
  EXPECT_TRUE(handle.live());
  EXPECT_FALSE(handle.usable());
  Frames(1);
  EXPECT_FALSE(handle.live());
  EXPECT_EQ(text->text(), "gone");  // the holder's object itself stays valid
}

// A loaded package keeps reading the file it opened when another is renamed over it.
TEST_F(Packages, ReadsTheOpenedFileAfterReplaceByRename) {
  auto file = OneText("swap", "old bytes");
  auto pkg = Package::LoadFromFile(file);
  ASSERT_TRUE(pkg);

  // Uses the package name and asset name that OneText gave the first file, so only the text tells
  // the two packages apart.
  PackageWriter next("test/swap");
  next.AddAsset("assets/game/abc/note.txt", "the new and longer bytes");
  // Staged in the same folder as the target, which keeps the rename within one filesystem.
  auto staged = WritePackage(next, "swap.new");
  std::filesystem::rename(staged, file);

  // The asset is first asked for after the rename, so its text cannot come from an earlier load
  // and has to be read from the file opened before.
  auto text = pkg->LoadAsset<TextAsset>("assets/game/abc/note.txt");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), "old bytes");
  // The path now holds a different file but still counts as loaded, so the new contents are
  // reachable only after Unload.
  EXPECT_FALSE(Package::LoadFromFile(file));  // still loaded

  pkg->Unload(false);
  auto reloaded = Package::LoadFromFile(file);
  ASSERT_TRUE(reloaded);
  EXPECT_EQ(reloaded->LoadAsset<TextAsset>("assets/game/abc/note.txt")->text(),
            "the new and longer bytes");
}

// Missing assets answer null quietly; a bad one or one of no kind is logged with the file.
TEST_F(Packages, BadAssetsAreLoggedWithTheFile) {
  PackageWriter w("bad");
  // Starts with the PNG signature and then breaks off into filler, so the ending finds the image
  // kind and the decoding fails.
  w.AddAsset("assets/broken.png", "\x89PNG\r\n\x1a\n....");
  w.AddAsset("assets/strange.weird", "?");
  auto file = WritePackage(w, "bad");
  auto pkg = Package::LoadFromFile(file);
  ASSERT_TRUE(pkg);
  // Asking for engine::Object accepts an asset of any type, so the null can only mean that the
  // name is missing, and the log must not mention the file.
  EXPECT_FALSE(pkg->LoadAsset("assets/none.txt", typeid(engine::Object)));
  EXPECT_EQ(CountLogged(file.string()), 0);
  EXPECT_FALSE(pkg->LoadAsset<Texture>("assets/broken.png"));
  // The message joins the package file and the asset name with a colon, which tells apart equal
  // asset names in different packages.
  EXPECT_TRUE(Logged(file.string() + ":assets/broken.png"));
  EXPECT_FALSE(pkg->LoadAsset("assets/strange.weird", typeid(engine::Object)));
  EXPECT_TRUE(Logged("is of no asset kind"));
}

}  // namespace
