/*
 * Tests the local store of game states: its round trip through the JSON file, damaged files and
 * interrupted saves, and the cached pictures it hands out as textures. Game creates records in the
 * loaded store, and in these tests they reach the disk only through Save. Restart drops the loaded
 * store, so the next access reads the file again. Pointers taken before a Restart still refer to
 * the old store, which is why stores and records are fetched anew after it.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "src/content/states/game_state_info.h"
#include "src/content/states/local_game_state_info.h"
#include "tests/src/content/states/states_fixture.h"

namespace mossbay {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

class LocalStore : public testing_support::StatesTest {};

// Everything the scripts and the routines set survives a save and a new start, under the
// file's member names.
TEST_F(LocalStore, SavedStoreReadsBackAfterRestart) {
  auto store = LocalGameStateInfo::Load();
  // Load and Instance have to give the same object, because Game adds its records through Instance
  // while this test saves through the pointer from Load.
  EXPECT_EQ(store, LocalGameStateInfo::Instance());
  auto game = Game("Game001");
  game->SetGameState(GameState::CanUpdate);
  game->isNewGame = true;
  game->showName = "Ducks";
  game->version = 7;
  game->iconInfo = IconInfo{"icon.png", 3};
  game->adPic = {AdPicInfo{"image", "a.png", 2, "slotA"}, AdPicInfo{"video", "b.mp4", 0, "slotB"}};
  Game("Game002");  // no display name: written as null
  store->mLocalBannerInfoDic["Game001"] = BannerInfo{"Game001", "http://cdn", "banner.jpg", 4};
  store->mLocalMainAppStateInfo = std::make_shared<MainAppStateInfo>(MainAppStateInfo{"1.2.0", 12});
  ASSERT_TRUE(store->Save());
  EXPECT_TRUE(Logged("LocalGameStateInfo Save use "));

  // Being const keeps operator[] from inserting a missing key as null; on a mutable value the
  // is_null check would pass even without the member.
  const Json file = Json::parse(ReadFile(StoreFile()));
  EXPECT_TRUE(file["mLocalGameStateInfo"]["Game002"]["showName"].is_null());
  // The state is stored as its number, so renumbering GameState would change the meaning of files
  // already written.
  EXPECT_EQ(file["mLocalGameStateInfo"]["Game001"]["gameState"], 1);
  EXPECT_EQ(file["mLocalBannerInfoDic"]["Game001"]["url_prefix"], "http://cdn");
  EXPECT_EQ(file["mLocalMainAppStateInfo"]["minVersion"], "1.2.0");

  Restart();
  auto reread = LocalGameStateInfo::Instance();
  // The old pointer is still held, so its address cannot be reused and a different address proves
  // that a new store was made.
  ASSERT_NE(reread, store);
  EXPECT_EQ(reread->GetGameList(), (std::vector<std::string>{"Game001", "Game002"}));
  auto again = reread->GetGameStateInfo("Game001");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetGameState(), GameState::CanUpdate);
  EXPECT_TRUE(again->isNewGame);
  EXPECT_EQ(again->showName, "Ducks");
  EXPECT_EQ(again->version, 7);
  EXPECT_EQ(again->iconInfo.filename, "icon.png");
  EXPECT_EQ(again->iconInfo.version, 3);
  ASSERT_EQ(again->adPic.size(), 2u);
  EXPECT_EQ(again->adPic[1].type, "video");
  EXPECT_EQ(again->adPic[0].subtype, "slotA");
  EXPECT_EQ(again->adPic[0].version, 2);
  // A null display name comes back as an empty string, so the two are the same after loading.
  EXPECT_EQ(reread->GetGameStateInfo("Game002")->showName, "");
  ASSERT_TRUE(reread->GetBannerInfo("Game001"));
  EXPECT_EQ(reread->GetBannerInfo("Game001")->version, 4);
  ASSERT_TRUE(reread->mLocalMainAppStateInfo);
  EXPECT_EQ(reread->mLocalMainAppStateInfo->version, 12);
  EXPECT_EQ(reread->GetGameStateInfo("Game003"), nullptr);
  EXPECT_FALSE(reread->GetBannerInfo("Game002"));
}

// What a file gives on the first load: a damaged file is moved aside, never lost to the next
// save; odd members keep their defaults and the rest of the record counts.
TEST_F(LocalStore, FirstLoadOfEachKindOfFile) {
  struct Case {
    const char* name;
    const char* text;  // null: no file
    std::vector<std::string> games;
    std::int64_t version;  // of "g", when listed
    bool damaged;
  };
  // In the lenient case "nine" is no number, so version stays 0, and "h" is 5 instead of an
  // object, so only "g" is listed. Such a file does not count as damaged, while an empty one does.
  const std::vector<Case> cases = {
      {"missing", nullptr, {}, 0, false},
      {"not JSON", "{\"mLocalGameStateInfo\": {", {}, 0, true},
      {"not an object", "[1, 2]", {}, 0, true},
      {"null", "null", {}, 0, true},
      {"empty text", "", {}, 0, true},
      {"lenient members",
       R"({"mLocalGameStateInfo": {"g": {"gameName": "g", "version": "nine", "isNewGame": 3,
           "gameState": 2, "extra": [1]}, "h": 5}, "mLocalBannerInfoDic": [], "more": 1})",
       {"g"},
       0,
       false},
      {"whole",
       R"({"mLocalGameStateInfo": {"g": {"gameName": "g", "version": 9}}})",
       {"g"},
       9,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The restart comes before the file is written, so the Load below is what reads this round's
    // text. The two removals clear what the previous round saved or moved aside.
    Restart();
    fs::remove(StoreFile());
    fs::remove(persistent / "localgamestateinfo.json.damaged");
    if (c.text) WriteFile(StoreFile(), c.text);

    auto store = LocalGameStateInfo::Load();
    EXPECT_EQ(store->GetGameList(), c.games);
    if (!c.games.empty()) {
      EXPECT_EQ(store->GetGameStateInfo("g")->version, c.version);
    }
    EXPECT_EQ(fs::exists(persistent / "localgamestateinfo.json.damaged"), c.damaged);
    if (c.damaged) {
      // Saving a new record writes the store file again; the damaged copy must still hold the
      // original text afterwards.
      Game("fresh");
      ASSERT_TRUE(store->Save());
      EXPECT_EQ(ReadFile(persistent / "localgamestateinfo.json.damaged"), c.text);
      EXPECT_TRUE(Logged("kept it as"));
    }
  }
}

// A save whose write is cut short, by a failing write or by the process dying part-way, leaves
// the previous store as it was; the failing one says so.
TEST_F(LocalStore, CutSaveLeavesThePreviousStoreLoadable) {
  Game("old");
  ASSERT_TRUE(LocalGameStateInfo::Instance()->Save());
  const std::string previous = ReadFile(StoreFile());
  // The extra records make the new text more than four times the old one, so the limit at half of
  // it still lies beyond twice the old file's size.
  for (int i = 0; i < 300; ++i) Game("new" + std::to_string(i));
  const std::size_t bigger = LocalGameStateInfo::Instance()->ToJson().dump().size();
  ASSERT_GT(bigger, 4 * previous.size());

  for (bool dies : {false, true}) {
    SCOPED_TRACE(dies ? "process dies part-way" : "write fails part-way");
    // The child inherits the records in memory, while its file size limit and signal setting end
    // with it and never touch the test process.
    const pid_t pid = fork();
    if (pid == 0) {
      // Ends a child that hangs. The parent then sees a status that fits neither case and fails,
      // instead of waiting forever.
      alarm(30);
      // Writes past half of the new text fail, or end the process, as a full disk or a kill.
      std::signal(SIGXFSZ, dies ? SIG_DFL : SIG_IGN);
      const rlim_t half = bigger / 2;
      const rlimit limit{half, half};
      // A write beyond this limit raises SIGXFSZ. Ignored, it makes the write fail so that Save
      // can report it; with the default action it kills the process in mid-save.
      setrlimit(RLIMIT_FSIZE, &limit);
      const bool saved = LocalGameStateInfo::Instance()->Save();
      // _exit skips the exit handlers copied from the test process. The code is 0 only when Save
      // returned false and also logged the failure.
      _exit(!saved && Logged("LocalGameStateInfo not saved to ") ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (dies) {
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    } else {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the failure is reported";
    }
    EXPECT_EQ(ReadFile(StoreFile()), previous);
    // Drops the 300 unsaved records from memory, so the list below shows what the file holds.
    Restart();
    EXPECT_EQ(LocalGameStateInfo::Instance()->GetGameList(), (std::vector<std::string>{"old"}));
    EXPECT_FALSE(fs::exists(persistent / "localgamestateinfo.json.damaged"));
    // The restart emptied the store down to "old". Without these records the second child's text
    // would stay under the limit and its save would not be cut.
    for (int i = 0; i < 300; ++i) Game("new" + std::to_string(i));
  }
}

// SetGameState raises its event every time, with the game's name, and saves nothing.
TEST_F(LocalStore, SetGameStateAlwaysRaisesAndDoesNotSave) {
  auto game = Game("Game001");
  std::vector<std::string> raised;
  game->OnGameStateChangeCallback.Subscribe([&](std::string name) { raised.push_back(name); });
  // Latest comes twice in a row, so the second call changes nothing and must still raise the
  // event.
  for (GameState state : {GameState::Latest, GameState::Latest, GameState::NotInstall}) {
    game->SetGameState(state);
    EXPECT_EQ(game->GetGameState(), state);
  }
  EXPECT_EQ(raised, (std::vector<std::string>(3, "Game001")));
  EXPECT_FALSE(fs::exists(StoreFile()));
}

// Pictures on disk as textures; advert pictures under 64 pixels either way are broken and go.
TEST_F(LocalStore, PicturesLoadAsTexturesAndBrokenAdvertPicturesAreDeleted) {
  auto store = LocalGameStateInfo::Instance();
  auto game = Game("g");
  game->adPic = {AdPicInfo{"image", "big.png", 1, "top"}, AdPicInfo{"image", "small.png", 1, "top"},
                 AdPicInfo{"image", "gone.png", 1, "top"},
                 AdPicInfo{"image", "bad.png", 1, "side"}};
  // 64 is the smallest accepted side, so 64 by 80 stays, while 64 by 63 is one pixel short and is
  // deleted.
  WriteFile(cache / "g/imgs/big.png", Png(64, 80));
  WriteFile(cache / "g/imgs/small.png", Png(64, 63));
  // This one is tagged "side", so the lookup of "top" leaves it alone for the lookup by index
  // further down.
  WriteFile(cache / "g/imgs/bad.png", "not a picture");

  auto top = store->GetAdPicTexture("g", std::string("top"));
  ASSERT_TRUE(top);
  // Three records are tagged "top", but one file is too small and one is absent, so positions in
  // this list do not match those in adPic.
  ASSERT_EQ(top->size(), 1u);
  EXPECT_EQ((*top)[0]->height(), 80);
  EXPECT_FALSE(fs::exists(cache / "g/imgs/small.png"));
  EXPECT_TRUE(fs::exists(cache / "g/imgs/big.png"));
  EXPECT_FALSE(store->GetAdPicTexture("g", std::string("nope"))) << "unknown subtype: none";
  auto unknown = store->GetAdPicTexture("other", std::string("top"));
  ASSERT_TRUE(unknown);
  EXPECT_TRUE(unknown->empty()) << "unknown game: an empty list";

  // The index counts through the whole adPic list whatever the subtype: 0 is big.png and 3 is
  // bad.png. Both 4, one past the end, and -1 give null.
  EXPECT_NE(store->GetAdPicTexture("g", 0), nullptr);
  EXPECT_EQ(store->GetAdPicTexture("g", 2), nullptr) << "no file";
  EXPECT_EQ(store->GetAdPicTexture("g", 3), nullptr) << "does not decode";
  EXPECT_FALSE(fs::exists(cache / "g/imgs/bad.png"));
  EXPECT_EQ(store->GetAdPicTexture("g", 4), nullptr);
  EXPECT_EQ(store->GetAdPicTexture("g", -1), nullptr);

  EXPECT_EQ(game->GetIcon(), nullptr);
  game->iconInfo = IconInfo{"icon.png", 1};
  WriteFile(cache / "g/icon/icon.png", Png(10, 12));
  ASSERT_NE(game->GetIcon(), nullptr);
  EXPECT_EQ(game->GetIcon()->width(), 10);
  EXPECT_TRUE(Logged((cache / "g/icon/icon.png").string()));

  // A banner needs both its record and its file: the steps below try neither, then the record
  // alone, then both.
  EXPECT_EQ(store->GetBannerTexture("g"), nullptr);
  store->mLocalBannerInfoDic["g"] = BannerInfo{"g", "http://cdn", "b.jpg", 1};
  EXPECT_EQ(store->GetBannerTexture("g"), nullptr) << "no file";
  WriteFile(cache / "g/banner/b.jpg", Png(200, 50));  // decoded by content, not by name
  ASSERT_NE(store->GetBannerTexture("g"), nullptr);
  EXPECT_EQ(store->GetBannerTexture("g")->width(), 200);
}

}  // namespace
}  // namespace mossbay
