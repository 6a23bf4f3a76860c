/*
 * Checks how a summary text becomes a SummaryModel and back, and how the installed record is held.
 * Parse feeds literal texts to JsonFileReader, and the tests then look at single members, so they
 * need no files or network. Reading is lenient inside the object, where a bad member falls back to
 * its default, but strict about the top level, where anything except an object fails and changes
 * nothing. The last test covers InstalledSummary, whose one record is shared state that the
 * engine's static reset clears.
 */
#include "src/content/catalogue/summary_model.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "src/content/catalogue/installed_summary.h"
#include "src/content/core/json_file.h"

namespace mossbay {
namespace {

// The gaps in this text are deliberate inputs: "newMember" is unknown to the checks and must not
// stop the read, the first adPic has no "type" and the second no "version", and "Game002" is
// listed without a config entry.
constexpr const char* kSummary = R"({
  "banner": [{"app": "Game001", "url_prefix": "http://img/", "filename": "b.png", "version": 3}],
  "gamelist": ["Game001", "Game002"], "appver": "1.2.0", "forceUpdate": 1,
  "upurl": "http://store", "img_prefix": "http://img", "otherinfo": "x", "infoVersion": 99,
  "newMember": {"ignored": true},
  "mainapp": {"minVersion": "1.0", "version": 7, "md5_AssetBundle": "m1",
              "md5_ResourcesManifest_cfg": "m2", "url_prefix": "u", "ab_urlprefix": "ab"},
  "gameconfig": {
    "Game001": {"version": 12, "minMainVersion": "1.1", "showName": "Bees",
                "icon": {"filename": "icon.png", "version": 2},
                "adPic": [{"filename": "a.png", "version": 1, "subtype": "top"},
                          {"type": "video", "filename": "v.mp4"}],
                "url_prefix": "http://pics/", "ab_urlprefix": "http://ab/"}}})";

// Puts the text first and returns the reader's verdict; when it is false, `out` still holds what
// it held before.
bool Parse(const std::string& text, SummaryModel& out) {
  return JsonFileReader::ReadFromString(out, text);
}

TEST(SummaryModel, ReadsEveryMemberByItsExactName) {
  SummaryModel s;
  ASSERT_TRUE(Parse(kSummary, s));
  ASSERT_EQ(s.banner.size(), 1u);
  EXPECT_EQ(s.banner[0].app, "Game001");
  EXPECT_EQ(s.banner[0].version, 3);
  EXPECT_EQ(s.gamelist, (std::vector<std::string>{"Game001", "Game002"}));
  EXPECT_EQ(s.appver, "1.2.0");
  EXPECT_EQ(s.forceUpdate, 1);
  EXPECT_EQ(s.infoVersion, 99);
  // An absent or wrong-typed "mainapp" leaves this empty, so it is asserted before it is
  // dereferenced.
  ASSERT_TRUE(s.mainapp);
  EXPECT_EQ(s.mainapp->version, 7);
  EXPECT_EQ(s.mainapp->ab_urlprefix, "ab");
  const AppResInfo& game = s.gameconfig.at("Game001");
  EXPECT_EQ(game.version, 12);
  EXPECT_EQ(game.showName, "Bees");
  ASSERT_TRUE(game.icon);
  EXPECT_EQ(game.icon->filename, "icon.png");
  ASSERT_EQ(game.adPic.size(), 2u);
  EXPECT_EQ(game.adPic[0].type, "image") << "the default type";
  EXPECT_EQ(game.adPic[0].subtype, "top");
  EXPECT_EQ(game.adPic[1].type, "video");
  // The second picture names no version, and a missing number reads as 0.
  EXPECT_EQ(game.adPic[1].version, 0);
}

// A member of the wrong type counts as missing; the rest of the record still reads.
TEST(SummaryModel, WrongTypedMembersKeepTheirDefaults) {
  SummaryModel s;
  ASSERT_TRUE(Parse(R"({"appver": 5, "forceUpdate": "yes", "infoVersion": 1.5,
      "gamelist": ["a", 3, "b"], "banner": {"app": "x"}, "mainapp": [],
      "upurl": "kept",
      "gameconfig": {"Good": {"version": "12", "showName": "G", "icon": "icon.png",
                              "adPic": [{"version": "x", "filename": "f"}, 7]},
                     "Bad": 3,
                     "Big": {"version": 4}},
      "banner2": 1})",
                    s));
  EXPECT_EQ(s.appver, "");
  EXPECT_EQ(s.forceUpdate, 0);
  // 1.5 is not rounded or cut to 1; a fraction is a wrong type for a whole number.
  EXPECT_EQ(s.infoVersion, 0);
  // Inside a list a wrong-typed element is dropped and the others close up, so ["a", 3, "b"] gives
  // two entries.
  EXPECT_EQ(s.gamelist, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(s.banner.empty());
  EXPECT_FALSE(s.mainapp);
  EXPECT_EQ(s.upurl, "kept");
  const AppResInfo& good = s.gameconfig.at("Good");
  // The text "12" is not converted to a number.
  EXPECT_EQ(good.version, 0);
  EXPECT_EQ(good.showName, "G");
  EXPECT_FALSE(good.icon);
  ASSERT_EQ(good.adPic.size(), 1u);
  EXPECT_EQ(good.adPic[0].filename, "f");
  // A config entry that is no object gets no key at all, while its neighbours "Good" and "Big" are
  // still read.
  EXPECT_EQ(s.gameconfig.count("Bad"), 0u);
  EXPECT_EQ(s.gameconfig.at("Big").version, 4);

  SummaryModel range;
  ASSERT_TRUE(Parse(R"({"forceUpdate": 4294967296, "banner": [{"version": -3000000000}]})", range));
  EXPECT_EQ(range.forceUpdate, 0) << "out of the 32-bit range counts as missing";
  // Cut down to 32 bits, -3000000000 would become 1294967296, so the 0 shows that the value was
  // dropped and not wrapped.
  EXPECT_EQ(range.banner.at(0).version, 0);
}

TEST(SummaryModel, TextsThatAreNoObjectFail) {
  for (const char* text : {"null", "[]", "3", "\"x\"", "{broken", ""}) {
    SummaryModel s;
    // The marker would reveal a read that clears or partly fills the record before it fails.
    s.appver = "before";
    EXPECT_FALSE(Parse(text, s)) << text;
    EXPECT_EQ(s.appver, "before") << text;
  }
}

// The game's own entry is looked up first, and the main app's version answers for any name without
// one. With Game001 at 12 and the main app at 7, "Game001" gives 12 and "game001" gives 7; before
// the main app is set, "game001" gives no value.
TEST(SummaryModel, ContentVersionFallsBackToTheMainApp) {
  SummaryModel s;
  EXPECT_EQ(s.FindContentVersion("Game001"), std::nullopt);
  s.gameconfig["Game001"].version = 12;
  EXPECT_EQ(s.FindContentVersion("Game001"), 12);
  EXPECT_EQ(s.FindContentVersion("game001"), std::nullopt) << "names are compared as written";
  s.mainapp.emplace();
  s.mainapp->version = 7;
  EXPECT_EQ(s.FindContentVersion("game001"), 7);
}

// Compares members after a second read, not the texts, so the writer is free in its spacing and
// member order.
TEST(SummaryModel, WrittenRecordsReadBackTheSame) {
  SummaryModel s;
  ASSERT_TRUE(Parse(kSummary, s));
  std::string text;
  ASSERT_TRUE(JsonFileWriter::WriteToString(s, text));
  SummaryModel back;
  ASSERT_TRUE(Parse(text, back));
  EXPECT_EQ(back.gameconfig.at("Game001").adPic.at(1).type, "video");
  EXPECT_EQ(back.mainapp->version, 7);
  EXPECT_EQ(back.banner.at(0).url_prefix, "http://img/");
}

TEST(InstalledSummary, HoldsOneRecordUntilReset) {
  // Expects a clean start, so a test that ran earlier in the same process must not leave a record
  // installed.
  EXPECT_FALSE(InstalledSummary::Get());
  auto s = std::make_shared<SummaryModel>();
  InstalledSummary::Set(s);
  // This compares the pointers: Get hands out the very object that was set, not a copy.
  EXPECT_EQ(InstalledSummary::Get(), s);
  engine::StaticReset::RunAll();
  EXPECT_FALSE(InstalledSummary::Get());
}

}  // namespace
}  // namespace mossbay
