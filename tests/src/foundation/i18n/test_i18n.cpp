/*
 * Checks word lookup, font choice and the random promoted-game pick. Wording and font follow the
 * language the device answers, while the pick follows the channel name it answers. Words come from
 * words.txt and promoted games from the setting record, both written to a temporary resource
 * folder. Each test therefore writes its files and sets its answers first, then makes the lookup
 * that reads them.
 */
#include "src/foundation/i18n/i18n.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "src/foundation/settings/setting_asset.h"
#include "src/foundation/settings/setting_reader.h"
#include "tests/src/foundation/extensions/temp_resources.h"
#include "tests/support/bridge_fixture.h"

namespace mossbay {
namespace {

// Numbers under which the tests store the device's answers. They must equal the ones I18N asks
// with, or the answers set here would never reach it.
constexpr int kChannelLanguage = 1402;
constexpr int kChannelName = 126;

class I18NTest : public testing_support::BridgeTest {
 public:
  void SetUp() override {
    BridgeTest::SetUp();
    // The promoted-game tests load a SettingAsset record from a file, so its type has to be
    // registered before the first read.
    RegisterSettingTypes();
    // Gives every test the same starting system language, including those that set no channel
    // language.
    engine::Application::SetSystemLanguage(static_cast<int>(engine::SystemLanguage::English));
  }
  void Language(const char* answer) { device->SetAnswer(kChannelLanguage, answer); }
  testing_support::TempResources resources;
};

// The channel language decides the wording, and a change between two lookups is followed.
TEST_F(I18NTest, AnswersInTheChannelLanguageAskedOnEveryLookup) {
  // An entry is key=English|||Chinese. The doubled backslash puts a backslash and the letter n in
  // the file, which lookup must return as a real line break, as "multi" shows.
  resources.Write("words.txt", "ok=OK|||确定\nmulti=a\\nb|||甲\\n乙\n");
  Language("chinese");
  EXPECT_EQ(I18N::Get("ok"), "确定");
  EXPECT_TRUE(I18N::isChinese());
  Language("english");
  EXPECT_EQ(I18N::Get("ok"), "OK");
  EXPECT_EQ(I18N::Get("multi"), "a\nb");
  EXPECT_EQ(I18N::mCurrentLang(), engine::SystemLanguage::English);
  EXPECT_EQ(CountLogged("No text for :"), 0);
}

TEST_F(I18NTest, UnknownKeyLogsAndAnswersEmpty) {
  resources.Write("words.txt", "ok=OK|||确定\n");
  EXPECT_EQ(I18N::Get("nope"), "");
  EXPECT_TRUE(Logged("No text for :nope"));
}

// Without the resource the table is empty but usable: every lookup is a missing key.
TEST_F(I18NTest, MissingWordsResourceLeavesAnEmptyTable) {
  EXPECT_EQ(I18N::Get("ok"), "");
  EXPECT_TRUE(Logged("No text for :ok"));
  EXPECT_TRUE(I18N::mWordDic().empty());
}

// The shipped table holds every key the built-in panels ask for, in both languages.
TEST_F(I18NTest, ShippedWordsCoverThePanels) {
  // Reads the table from the source tree, in binary so that its line ends reach the parser
  // unchanged.
  std::ifstream in(std::filesystem::path(MOSSBAY_SOURCE_DIR) / "app/resources/words.txt",
                   std::ios::binary);
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  resources.Write("words.txt", text.str());
  for (const char* key :
       {"GET_FREE", "WANT_MORE_COINS", "NO_THANKS", "CONNECTING", "HOME_NAME", "MUSIC_NAME",
        "FOLLOW_US", "CONTACT_US", "STORE_NAME", "RATE_US", "FOR_PARENTS", "TERMS_USE",
        "PRIVACY_POLICE", "SHOW_NAME", "CHECK_NETWORK"}) {
    // Asserts presence first because at() on a missing key would throw and hide which key is
    // absent.
    ASSERT_TRUE(I18N::mWordDic().contains(key)) << key;
    EXPECT_FALSE(I18N::mWordDic().at(key).en.empty()) << key;
    EXPECT_FALSE(I18N::mWordDic().at(key).zh.empty()) << key;
  }
}

struct FontCase {
  const char* language;
  bool bold;
  const char* resource;
};

class I18NFont : public I18NTest, public ::testing::WithParamInterface<FontCase> {};

// Each language and weight loads its own font resource; a missing one gives none.
TEST_P(I18NFont, LoadsTheFontOfTheLanguageAndWeight) {
  const std::filesystem::path fonts = "/usr/share/fonts/truetype/dejavu";
  const std::pair<const char*, const char*> files[] = {
      {"Font/SourceHanSansSC-Bold.ttf", "DejaVuSans-Bold.ttf"},
      {"Font/simhei.ttf", "DejaVuSans.ttf"},
      {"Font/Berlin X-Bold.ttf", "DejaVuSerif-Bold.ttf"},
      {"Font/Berlin Bold.ttf", "DejaVuSerif.ttf"},
  };
  // System fonts stand in for the game's own, copied under the resource names. A machine without
  // them skips the test instead of failing it.
  for (const auto& [target, source] : files) {
    if (!std::filesystem::exists(fonts / source)) GTEST_SKIP() << "fonts-dejavu-core missing";
    std::filesystem::create_directories(resources.dir / "Font");
    std::filesystem::copy_file(fonts / source, resources.dir / target);
  }
  Language(GetParam().language);
  const std::shared_ptr<engine::Font> font = I18N::Font(GetParam().bold);
  ASSERT_TRUE(font);
  // Compares the path, not the glyphs, since the path tells which of the four resources was
  // chosen.
  EXPECT_NE(font->path().find(GetParam().resource), std::string::npos) << font->path();

  // Asks for the opposite weight because the first font is still held by this test. The other one
  // was never loaded here and its file is now gone, so nothing can supply it.
  std::filesystem::remove_all(resources.dir / "Font");
  engine::Resources::UnloadUnused();
  EXPECT_FALSE(I18N::Font(!GetParam().bold));
}

INSTANTIATE_TEST_SUITE_P(Fonts, I18NFont,
                         ::testing::Values(FontCase{"chinese", true, "Font/SourceHanSansSC-Bold"},
                                           FontCase{"chinese", false, "Font/simhei"},
                                           FontCase{"english", true, "Font/Berlin X-Bold"},
                                           FontCase{"english", false, "Font/Berlin Bold"}),
                         [](const ::testing::TestParamInfo<FontCase>& info) {
                           // Builds names such as "chineseBold"; gtest needs them unique and free
                           // of spaces and punctuation.
                           return std::string(info.param.language) +
                                  (info.param.bold ? "Bold" : "Regular");
                         });

class PromoteGames : public I18NTest {
 public:
  // Takes a JSON array of key and value objects. Call it before the first access to the promoted
  // games, because the setting record is cached once read.
  void Pairs(const std::string& json) {
    resources.WriteAsset("SettingAsset", "SettingAsset", R"({"PromoteGames": )" + json + "}");
  }
};

// Keys and the channel name are compared in lower case; only keys holding the channel name
// can come up.
TEST_F(PromoteGames, RandomPickAmongKeysHoldingTheChannel) {
  Pairs(R"([{"key": "Alpha_1", "value": "a1"}, {"key": "alpha_2", "value": "a2"},
            {"key": "beta_1", "value": "b1"}])");
  // "Alpha" becomes "alpha", which is found in "alpha_1" and "alpha_2" but not in "beta_1".
  device->SetAnswer(kChannelName, "Alpha");
  std::set<std::string> seen;
  // Repeats the random pick until both matches have practically surely come up; with equal odds,
  // 200 draws miss one of the two with a chance of about 2 to the power of -199. A wrong "b1"
  // would also show in the set.
  for (int i = 0; i < 200; ++i) {
    const std::optional<keyValuePair> pick = I18N::GetRandomPromoteGame();
    ASSERT_TRUE(pick);
    seen.insert(pick->value);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"a1", "a2"}));
  EXPECT_TRUE(I18N::mPromoteGamesDic().contains("alpha_1"));
  EXPECT_EQ(I18N::mPromoteGamesDic().at("alpha_1").key, "Alpha_1") << "the pair is kept as stored";
}

TEST_F(PromoteGames, NoMatchingKeyOrNoChannelGivesNone) {
  Pairs(R"([{"key": "beta_1", "value": "b1"}])");
  // No answer at all must not behave like an empty name, which every key would contain.
  device->SetAnswer(kChannelName, std::nullopt);
  EXPECT_FALSE(I18N::GetRandomPromoteGame()) << "no channel name";
  device->SetAnswer(kChannelName, "gamma");
  EXPECT_FALSE(I18N::GetRandomPromoteGame()) << "no key holds the channel name";
}

// A later pair whose key matches an earlier one in lower case replaces it.
TEST_F(PromoteGames, SameKeyInAnotherCaseReplacesTheEarlierPair) {
  Pairs(R"([{"key": "Gamma", "value": "first"}, {"key": "GAMMA", "value": "second"}])");
  ASSERT_EQ(I18N::mPromoteGamesDic().size(), 1u);
  EXPECT_EQ(I18N::mPromoteGamesDic().at("gamma").value, "second");
}

// A record without pairs leaves the map empty, and a later access looks again.
TEST_F(PromoteGames, EmptyMapIsFilledOnceTheRecordHasPairs) {
  Pairs("[]");
  EXPECT_TRUE(I18N::mPromoteGamesDic().empty());
  // Adds the pair to the cached record in memory, not to the file. The earlier empty result must
  // not count as loaded, or this pair would stay unseen.
  SettingReader::Asset()->PromoteGames.push_back({"late", "x"});
  EXPECT_EQ(I18N::mPromoteGamesDic().size(), 1u);
}

}  // namespace
}  // namespace mossbay
