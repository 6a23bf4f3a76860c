#include "engine/assets/resources.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "tests/engine/assets/resource_fixture.h"

namespace {

using engine::Resources;
using engine::TextAsset;

// A component that shows a text asset named in its template.
struct Label : engine::Behaviour {
  std::shared_ptr<TextAsset> words;
  static void Describe() {
    engine::Types::Register<Label>("Label").Base<engine::Behaviour>().Field("words", &Label::words);
  }
};

class ResourcesLoad : public assetstest::ResourcesTest {
 public:
  void SetUp() override {
    ResourcesTest::SetUp();
    Label::Describe();
  }
};

// Every text ending answers as a text asset, named and pathed without the ending.
TEST_F(ResourcesLoad, TextEndingsLoadAsTextAssets) {
  for (std::string ending : {".txt", ".bytes", ".lua", ".json"}) {
    std::string path = "text/sample" + ending.substr(1);
    Write(path + ending, "bytes of " + ending + std::string(1, '\0') + "tail");
    auto asset = Resources::Load<TextAsset>(path);
    ASSERT_TRUE(asset) << ending;
    EXPECT_EQ(asset->bytes(), "bytes of " + ending + std::string(1, '\0') + "tail");
    EXPECT_EQ(asset->path(), path);
    EXPECT_EQ(asset->name(), "sample" + ending.substr(1));
  }
}

// Files sharing a path answer by the kind asked for; a plain request takes the first ending.
TEST_F(ResourcesLoad, SharedPathPicksByRequestedKind) {
  Write("ui/panel.txt", "words");
  Write("ui/panel.template", R"({"objects": [{"name": "Panel"}]})");
  auto text = Resources::Load<TextAsset>("ui/panel");
  auto tmpl = Resources::Load<engine::Template>("ui/panel");
  ASSERT_TRUE(text);
  ASSERT_TRUE(tmpl);
  EXPECT_EQ(text->text(), "words");
  EXPECT_EQ(tmpl->documentName(), "ui/panel.template");
  EXPECT_EQ(Resources::Load<engine::Object>("ui/panel"), text);
  EXPECT_EQ(Resources::Load("ui/panel", typeid(engine::Template)), tmpl);
  EXPECT_EQ(Resources::Load<engine::SceneAsset>("ui/panel"), nullptr);
}

// A template's asset references load through the same loader and share its cache.
TEST_F(ResourcesLoad, TemplateInstantiatesWithBuiltinAssets) {
  Write("lang/hello.txt", "hello");
  Write("lang/bye.txt", "bye");
  Write("ui/greeting.template", R"({"objects": [
      {"name": "Greeting", "components": [{"type": "Label", "fields": {"words": {"asset": "lang/hello"}}}]},
      {"name": "Farewell", "parent": null, "components": [{"type": "Label", "fields": {"words": {"asset": "lang/bye.txt"}}}]}]})");
  auto tmpl = Resources::Load<engine::Template>("ui/greeting");
  ASSERT_TRUE(tmpl);
  engine::SceneObject* obj = engine::Instantiate(*tmpl);
  ASSERT_NE(obj, nullptr);
  auto* label = obj->GetComponent<Label>();
  ASSERT_NE(label, nullptr);
  ASSERT_TRUE(label->words);
  EXPECT_EQ(label->words->text(), "hello");
  EXPECT_EQ(label->words, Resources::Load<TextAsset>("lang/hello"));

  // A reference with its ending names that file.
  auto resolve = Resources::Resolver();
  EXPECT_EQ(resolve("lang/bye.txt", typeid(TextAsset)), Resources::Load<TextAsset>("lang/bye"));
  EXPECT_EQ(resolve("lang/missing.txt", typeid(TextAsset)), nullptr);
}

// A bad template is an error naming its file; the answer is null.
TEST_F(ResourcesLoad, MalformedTemplateNamesTheFile) {
  Write("ui/broken.template", "{\"objects\": [");
  EXPECT_EQ(Resources::Load<engine::Template>("ui/broken"), nullptr);
  EXPECT_TRUE(Logged("ui/broken.template: malformed JSON"));
}

// What is not there answers null, quietly, also when no folder was set.
TEST_F(ResourcesLoad, MissingResourceAnswersNull) {
  Write("lang/hello.txt", "hello");
  EXPECT_EQ(Resources::Load<TextAsset>("lang/nothere"), nullptr);
  EXPECT_EQ(Resources::Load<TextAsset>("lang"), nullptr) << "a folder is no asset";
  EXPECT_EQ(Resources::Load("lang/nothere", typeid(engine::Object)), nullptr);
  EXPECT_TRUE(lines.empty());

  engine::Folders::SetBuiltinResources({});
  EXPECT_EQ(Resources::Load<TextAsset>("lang/hello"), nullptr);
}

// Names that could leave the folder are refused with a log line, and nothing is read.
TEST_F(ResourcesLoad, PathsLeavingTheFolderAreRefused) {
  WriteOutside("secret.txt", "secret");
  Write("inner/secret.txt", "inner");
  const std::vector<std::string> refused = {"../secret",
                                            "inner/../../secret",
                                            "/etc/passwd",
                                            "inner//secret",
                                            "inner\\secret",
                                            std::string("inner/secret\0x", 14),
                                            "",
                                            "inner/"};
  for (const std::string& bad : refused) {
    lines.clear();
    EXPECT_EQ(Resources::Load<TextAsset>(bad), nullptr) << bad;
    EXPECT_TRUE(Logged("is refused")) << bad;
  }
  // A link inside the folder that points out of it is refused as well.
  std::filesystem::create_directory_symlink(root.parent_path(), root / "out");
  lines.clear();
  EXPECT_EQ(Resources::Load<TextAsset>("out/secret"), nullptr);
}

// Loads share one object until nobody holds it and unused assets are unloaded.
TEST_F(ResourcesLoad, CacheIsSharedUntilUnloadUnused) {
  Write("a.txt", "a");
  Write("b.txt", "b");
  auto a = Resources::Load<TextAsset>("a");
  engine::Ref<TextAsset> b(Resources::Load<TextAsset>("b").get());
  ASSERT_TRUE(a);
  EXPECT_EQ(Resources::Load<TextAsset>("a"), a);
  EXPECT_TRUE(b.live()) << "the cache holds it";

  EXPECT_EQ(Resources::UnloadUnused(), 1);
  EXPECT_FALSE(b.live());
  EXPECT_EQ(Resources::Load<TextAsset>("a"), a);
  auto a2 = a;
  a.reset();
  a2.reset();
  EXPECT_EQ(Resources::Collect(), 1);
  EXPECT_EQ(Resources::UnloadUnused(), 0);
}

// Files past the size bound are refused before they are read.
TEST_F(ResourcesLoad, OversizedFileIsRefused) {
  Write("big.bytes", "");
  std::filesystem::resize_file(root / "big.bytes", Resources::kMaxFileBytes + 1);  // sparse
  EXPECT_EQ(Resources::Load<TextAsset>("big"), nullptr);
  EXPECT_TRUE(Logged("\"big.bytes\" is larger than 64 MiB"));
}

}  // namespace
