/*
 * Loads JSON data assets from the resources folder into registered C++ record types and checks the
 * values, the sharing of loaded objects and the logged errors. SetUp registers the record types,
 * which must happen before a document naming them is loaded. A load then picks the type from the
 * document's "type" key, fills its "fields" by registered name and resolves asset references
 * through Resources. The tests read the inherited lines list to tell a quiet null from a logged
 * one.
 */
#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "engine/core/type_registry.h"
#include "tests/engine/assets/resource_fixture.h"

namespace {

using engine::Resources;

struct Pair {
  std::string key;
  std::string value;
};

// A setting record with a base, so fields are read through the description declaring them.
struct BaseSetting : engine::Asset {
  int Language = 10;
};

// Covers each shape of field the tests need: a string, a list of records, a reference to another
// kind of asset, and a reference to its own type, which lets a file refer back to itself.
struct GameSetting : BaseSetting {
  std::string GameName = "none";
  std::vector<Pair> PromoteGames;
  std::shared_ptr<engine::TextAsset> words;
  std::shared_ptr<GameSetting> next;
};

class DataAssets : public assetstest::ResourcesTest {
 public:
  // Language is registered on BaseSetting alone, so it is the Base<BaseSetting>() link that lets a
  // GameSetting document set it. Pair is registered as the element type of PromoteGames, but it
  // does not derive from Asset and so cannot be the type of a file.
  void SetUp() override {
    ResourcesTest::SetUp();
    engine::Types::Register<Pair>("Pair").Field("key", &Pair::key).Field("value", &Pair::value);
    engine::Types::Register<BaseSetting>("BaseSetting").Field("Language", &BaseSetting::Language);
    engine::Types::Register<GameSetting>("GameSetting")
        .Base<BaseSetting>()
        .Field("GameName", &GameSetting::GameName)
        .Field("PromoteGames", &GameSetting::PromoteGames)
        .Field("words", &GameSetting::words)
        .Field("next", &GameSetting::next);
  }
};

// A data asset is its registered type, filled field by field, and answers for its bases.
TEST_F(DataAssets, LoadsRegisteredTypeWithFields) {
  Write("lang/words.txt", "hello");
  Write("config/GameSetting.asset", R"({"type": "GameSetting", "fields": {
      "Language": 40, "GameName": "abc",
      "PromoteGames": [{"key": "a", "value": "1"}, {"key": "b", "value": "2"}],
      "words": {"asset": "lang/words"}}})");
  auto s = Resources::Load<GameSetting>("config/GameSetting");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->Language, 40);
  EXPECT_EQ(s->GameName, "abc");
  ASSERT_EQ(s->PromoteGames.size(), 2u);
  EXPECT_EQ(s->PromoteGames[1].value, "2");
  ASSERT_TRUE(s->words);
  EXPECT_EQ(s->words->text(), "hello");
  EXPECT_EQ(s->name(), "GameSetting");
  EXPECT_EQ(s->path(), "config/GameSetting");

  // A request for the base type gives the same object as before, not a second one read from the
  // file.
  EXPECT_EQ(Resources::Load<BaseSetting>("config/GameSetting"), s);
  EXPECT_EQ(Resources::Load("config/GameSetting", typeid(BaseSetting)), s);
  EXPECT_EQ(Resources::Load<engine::TextAsset>("config/GameSetting"), nullptr);
  // The TextAsset request above was answered with null because of its type, and that must leave no
  // log line.
  EXPECT_TRUE(lines.empty());

  // Held by the setting, the text asset outlives one unload round.
  s.reset();
  // One call is expected to drop both cached objects, the setting and the words text it refers to,
  // so the count is 2.
  EXPECT_EQ(Resources::UnloadUnused(), 2);
}

// A file of another record type is no answer for a request of this one, and no error.
TEST_F(DataAssets, OtherTypeAnswersNullQuietly) {
  Write("config/Base.asset", R"({"type": "BaseSetting", "fields": {"Language": 6}})");
  // A GameSetting is a BaseSetting but not the other way round, so the derived request gets null
  // while the file stays loadable as its base.
  EXPECT_EQ(Resources::Load<GameSetting>("config/Base"), nullptr);
  EXPECT_EQ(Resources::Load("config/Base", typeid(GameSetting)), nullptr);
  auto base = Resources::Load<BaseSetting>("config/Base");
  ASSERT_TRUE(base);
  EXPECT_EQ(base->Language, 6);
  EXPECT_TRUE(lines.empty());
}

// A bad data asset is one error naming the file and the place; the answer is null.
TEST_F(DataAssets, BadFilesNameTheFileAndPlace) {
  struct Case {
    std::string text;
    std::string error;
  };
  const std::vector<Case> cases = {
      {R"({"type": "GameSetting", "fields": {"Lnaguage": 40}})",
       "config/Bad.asset: fields.Lnaguage: unknown field \"Lnaguage\" of GameSetting"},
      {R"({"type": "NoSuchSetting", "fields": {}})",
       "config/Bad.asset: type: unknown asset type \"NoSuchSetting\""},
      {R"({"type": "Pair", "fields": {}})", "config/Bad.asset: type: unknown asset type \"Pair\""},
      {R"({"fields": {}})", "config/Bad.asset: type: a data asset needs a \"type\""},
      {R"({"type": "GameSetting", "extra": 1})",
       "config/Bad.asset: extra: unknown key \"extra\" of a data asset"},
      {R"({"type": "GameSetting", "fields": {"Language": "forty"}})",
       "config/Bad.asset: fields.Language: expected a number"},
      {R"({"type": "GameSetting", "fields": {"PromoteGames": [{"key": "a", "nope": 1}]}})",
       "config/Bad.asset: fields.PromoteGames[0]"},
      {R"({"type": "GameSetting", "fields": {"words": {"asset": "lang/none"}}})",
       "config/Bad.asset: fields.words: missing asset \"lang/none\""},
      {R"({"type": "GameSetting", "fields": {"next": {"asset": "config/Bad"}}})",
       "\"config/Bad.asset\" refers back to itself"},
      {R"({"type": "GameSetting", "fields": )", "config/Bad.asset: malformed JSON"},
  };
  for (const Case& c : cases) {
    // All cases reuse the path config/Bad.asset, so unused assets are dropped before the file is
    // rewritten, and the log is cleared so that an error from an earlier case cannot satisfy this
    // one.
    Resources::UnloadUnused();
    lines.clear();
    Write("config/Bad.asset", c.text);
    EXPECT_EQ(Resources::Load<GameSetting>("config/Bad"), nullptr) << c.text;
    EXPECT_TRUE(Logged(c.error)) << c.text << "\n"
                                 << (lines.empty() ? std::string("(no log)") : lines[0].text);
  }
}

}  // namespace
