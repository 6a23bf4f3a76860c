/*
 * Tests game launching, the summary, settings, asset ownership, the texture cache and local game
 * states as scripts use them. The fixture gives the engine three folders under a temporary one,
 * and tests write assets there or pack small games into the persistent folder. Scripts then call
 * the managers, and the results are compared with the C++ objects behind them. Launching takes
 * many frames, so that test pumps frames until the script's callback has run.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/assets/resources.h"
#include "engine/assets/texture.h"
#include "engine/storage/folders.h"
#include "src/content/bundles/load_pattern.h"
#include "src/content/bundles/resources_manager.h"
#include "src/content/catalogue/summary_model.h"
#include "src/content/launch/game_manager.h"
#include "src/content/states/local_game_state_info.h"
#include "src/content/textures/dynamic_asset_data.h"
#include "src/content/textures/dynamic_asset_manager.h"
#include "src/foundation/settings/setting_asset.h"
#include "src/foundation/settings/setting_reader.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/src/scripting/api/script_fixture.h"
#include "tools/packer/pack_game.h"

namespace scriptapitest {
namespace {

namespace fs = std::filesystem;

class ContentApiTest : public ScriptTest {
 public:
  // The setting types are registered before a test reads SettingAsset.asset, whose text names its
  // type as a string. The three folders are created on disk before the engine is pointed at them,
  // and the asset holds one field, GameName, that the settings test expects to read back.
  void SetUp() override {
    ScriptTest::SetUp();
    mossbay::RegisterSettingTypes();
    mossbay::RegisterLaunchTypes();
    for (const char* d : {"persistent", "shipped", "builtin"})
      fs::create_directories(temp.path() / d);
    engine::Folders::SetPersistentData(temp.path() / "persistent");
    engine::Folders::SetShippedAssets(temp.path() / "shipped");
    engine::Folders::SetBuiltinResources(temp.path() / "builtin");
    std::ofstream(temp.path() / "builtin" / "SettingAsset.asset")
        << R"({"type": "SettingAsset", "fields": {"GameName": "Abc"}})";
  }
  // The script side is torn down while the folders still point at the temporary directory, and the
  // folder settings are reset after that. The directory itself goes later, with the temp member.
  void TearDown() override {
    ScriptTest::TearDown();
    engine::Folders::ResetForTests();
  }
  // Packs a one-file game described by the JSON map into the persistent AssetBundle folder. The
  // counter gives each call its own source folder, source0 and then source1, so files of an
  // earlier pack do not slip into a later one. ASSERT_TRUE in a helper returns from the helper
  // alone: after a failed pack the calling test carries on.
  void Pack(const std::string& map, const std::string& file) {
    const fs::path source = temp.path() / ("source" + std::to_string(packs_++));
    fs::create_directories((source / file).parent_path());
    std::ofstream(source / file) << "x";
    std::string error;
    ASSERT_TRUE(mossbay::PackGameFromText(source, map, temp.path() / "persistent" / "AssetBundle",
                                          {}, &error))
        << error;
  }
  // Pumps frames until done answers true, for at most 600 rounds. The sleep of a millisecond gives
  // work outside the frame loop some real time to finish. The predicate is asked once more at the
  // end, so success on the last frame counts, and it must therefore bear being called repeatedly.
  bool RunUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 600 && !done(); ++i) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  engine::testing::TempFolder temp;
  int packs_ = 0;
};

// GameManager.StartGame from a script raises the script's start-game callback once the game's
// content has launched; the sub-game manager then reports ready.
TEST_F(ContentApiTest, StartGameRaisesTheLuaCallback) {
  // The main app is packed as well as the game, into the same AssetBundle folder, before the
  // script asks for Game001.
  Pack(R"({"game": "mainapp", "version": 3, "packages": [
        {"name": "mainapp/prefabs", "assets": ["Assets/MainApp/Prefabs"]}]})",
       "Assets/MainApp/Prefabs/a.txt");
  Pack(R"({"game": "Game001", "version": 2, "packages": [
        {"name": "game001/ui", "assets": ["Assets/Game/game001/UI"]}]})",
       "Assets/Game/game001/UI/a.txt");
  // The handler is added before StartGame so that it cannot miss the event. It reads IsReady and
  // GamePackName inside the callback, which records the state at the moment the game is announced
  // and not some frames later.
  Run(R"(
    started = 0
    local gm = GameManager.Instance()
    gm.onStartGameCallback.Add(function()
      started = started + 1
      ready = AssetBundleSubGameManager.Instance():IsReady()
      pack = AssetBundleSubGameManager.Instance().GamePackName
    end)
    gm:StartGame("Game001"))");
  // Waits for a count of exactly 1, so two calls within one frame would also fail here. The name
  // given as "Game001" comes back in lower case, both as the pack name and as GAME_FOLDER.
  ASSERT_TRUE(RunUntil([&] { return std::get<std::int64_t>(Global("started")) == 1; }));
  EXPECT_EQ(std::get<bool>(Global("ready")), true);
  EXPECT_EQ(std::get<std::string>(Global("pack")), "game001");
  Run("folder = ResourcesManager.GAME_FOLDER");
  EXPECT_EQ(std::get<std::string>(Global("folder")), "game001");
}

// The summary and its records reach scripts as tables; no summary is nil.
TEST_F(ContentApiTest, SummaryRecordsAsTables) {
  // Has to run before SetSummaryInfo below, since it checks the answer while there is no summary.
  Run("none = GameManager.SummaryInfo() == nil");
  EXPECT_EQ(std::get<bool>(Global("none")), true);
  auto summary = std::make_shared<mossbay::SummaryModel>();
  summary->gameconfig["Game001"].version = 12;
  summary->gameconfig["Game001"].icon = mossbay::IconInfo{"i.png", 4};
  summary->gamelist = {"Game001"};
  mossbay::GameManager::SetSummaryInfo(summary);
  // The C++ list arrives as a Lua table counted from 1, so gamelist[1] is its first entry. A game
  // the summary does not hold gives nil, not an error.
  Run(R"(
    local s = GameManager.SummaryInfo()
    first = s.gamelist[1]
    local info = GameManager.Instance():GetAppResInfo("Game001")
    version, icon = info.version, info.icon.filename
    absent = GameManager.Instance():GetAppResInfo("nope") == nil)");
  EXPECT_EQ(std::get<std::string>(Global("first")), "Game001");
  EXPECT_EQ(std::get<std::int64_t>(Global("version")), 12);
  EXPECT_EQ(std::get<std::string>(Global("icon")), "i.png");
  EXPECT_EQ(std::get<bool>(Global("absent")), true);
}

// The setting record is read and written through its fields.
TEST_F(ContentApiTest, SettingAssetFields) {
  // PromoteGames is replaced whole by a list of key and value tables. Reading the asset again from
  // C++ shows that the script wrote to the shared record and not to a copy.
  Run(R"(
    local s = SettingReader.Asset()
    name = s.GameName
    s.PromoteGames = {{key = "k", value = "v"}}
    s.IsLogEnabled = true)");
  EXPECT_EQ(std::get<std::string>(Global("name")), "Abc");
  auto asset = mossbay::SettingReader::Asset();
  ASSERT_TRUE(asset);
  ASSERT_EQ(asset->PromoteGames.size(), 1u);
  EXPECT_EQ(asset->PromoteGames[0].value, "v");
  EXPECT_TRUE(asset->IsLogEnabled);
}

// A loaded asset lives while a script holds its handle and goes with the last one; loads
// filter by type name and refuse unknown names.
TEST_F(ContentApiTest, AssetHandlesOwnTheirAssets) {
  std::ofstream(temp.path() / "builtin" / "words.txt") << "hello";
  // Two kinds of mismatch differ: asking for the text file as a Texture gives nil, while a type
  // name nobody registered raises an error, which pcall turns into false.
  engine::LuaResult r = Run(R"(
    held = ResourcesManager.LoadResources("Assets/Resources/words.txt", "TextAsset")
    local none = Resources.Load("words", "Texture")
    local ok = pcall(Resources.Load, "words", "NoSuchType")
    return held.text, none == nil, ok)");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(std::get<std::string>(r.values.at(0)), "hello");
  EXPECT_TRUE(std::get<bool>(r.values.at(1)));
  EXPECT_FALSE(std::get<bool>(r.values.at(2)));

  auto texture = engine::Texture::Create(3, 2);
  // Watches the texture without keeping it alive, which is what lets the last check see it go.
  engine::Ref<engine::Texture> watch(texture.get());
  // Moves the texture out to the script, so just the first call has one to give. From then on the
  // test holds no owner of its own.
  lua->SetFunction("MakeTexture", [&texture] { return std::move(texture); });
  Run("tex = MakeTexture()");
  // Both collections run while tex still holds the handle, and the texture has to survive them.
  // Its size is then read as one number, 3 * 10 + 2 = 32.
  engine::Resources::Collect();
  lua->Collect();
  ASSERT_TRUE(watch.live()) << "the script's handle owns the texture";
  EXPECT_EQ(std::get<std::int64_t>(Run("return tex.width * 10 + tex.height").values.at(0)), 32);
  // Dropping the global leaves the handle to Lua's garbage collector, so the texture is released
  // by the collection on the next line and not by the assignment.
  Run("tex = nil");
  lua->Collect();
  EXPECT_FALSE(watch.live());
}

// Scripts take and give back cached textures and edit a sprite data asset's shared records.
TEST_F(ContentApiTest, TextureCacheAndSpriteRecords) {
  mossbay::RegisterTextureCacheTypes();
  mossbay::ResourcesManager::LoadPattern() =
      std::make_shared<mossbay::OriginalResourcesLoadPattern>();
  // The file holds real PNG data for a 4 x 2 texture although its name ends in .bytes, hence the
  // binary mode.
  std::ofstream(temp.path() / "builtin" / "hat.png.bytes", std::ios::binary)
      << engine::Texture::Create(4, 2)->EncodeToPNG();
  auto data = std::make_shared<mossbay::DynamicAssetData>();
  data->Add("hat", engine::Rect{0, 0, 2, 2}, "g1");
  // The lambda keeps a shared pointer, so the script edits the same records that the last check of
  // this test reads from C++.
  lua->SetFunction("Data", [data] { return data; });

  // Two GetTexture calls on one path make the count 2, and one RemoveTexture brings it down to 1.
  // Contains("cap") holds after the rename because GetSpriteInfo hands out the stored record
  // itself. The sprite is 2 wide, from the record's rectangle, and not 4 like the texture.
  engine::LuaResult r = Run(R"(
    local m = DynamicAssetManager.Instance()
    local tex = m:GetTexture("Assets/Resources/hat.png.bytes", false, "hat")
    local again = m:GetTexture("Assets/Resources/hat.png.bytes")
    local held = m:Count("Assets/Resources/hat.png.bytes")
    m:RemoveTexture("Assets/Resources/hat.png.bytes")
    local d = Data()
    local info = d:GetSpriteInfo("hat")
    info.name = "cap"
    info.alignment = SpriteAlignment.TopLeft
    local sprite = d:GetSprite(info, tex)
    return tex.width, held, m:Count("Assets/Resources/hat.png.bytes"), d:Contains("cap"),
           sprite.rect.width, m:GetTexture("nothing.png.bytes") == nil)");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(std::get<std::int64_t>(r.values.at(0)), 4);
  EXPECT_EQ(std::get<std::int64_t>(r.values.at(1)), 2);
  EXPECT_EQ(std::get<std::int64_t>(r.values.at(2)), 1);
  EXPECT_TRUE(std::get<bool>(r.values.at(3)));
  EXPECT_EQ(std::get<double>(r.values.at(4)), 2.0);
  EXPECT_TRUE(std::get<bool>(r.values.at(5)));
  EXPECT_EQ(data->sprites.at(0)->alignment, mossbay::SpriteAlignment::TopLeft);
}

// Scripts keep the local game states: records they add are the store's own, state changes
// reach their handlers, and the store round-trips through its file.
TEST_F(ContentApiTest, LocalGameStatesFromScripts) {
  // The store is handed to GameManager first, so that GetGameStateInfo("abc") finds the record
  // added here. The states table is changed and then assigned back to put the record in the store.
  // The handler is in place before SetGameState, so the one change is counted, and Save comes
  // after it, so the file holds the new state.
  engine::LuaResult r = Run(R"(
    local store = LocalGameStateInfo.Instance()
    GameManager.Instance().localGameStateInfo = store
    local states = store.mLocalGameStateInfo
    local abc = GameStateInfo.New("abc")
    abc.showName = "ABC"
    abc.iconInfo = {filename = "icon.png", version = 3}
    abc.adPic = {{filename = "a.png", version = 1, subtype = "top"}}
    states.abc = abc
    store.mLocalGameStateInfo = states
    changes = {}
    abc.OnGameStateChangeCallback.Add(function(name) changes[#changes + 1] = name end)
    GameManager.Instance():GetGameStateInfo("abc"):SetGameState(GameState.Latest)
    return store:Save(), #changes, store:GetGameList()[1], abc.iconInfo.version,
           abc.adPic[1].subtype)");
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(std::get<bool>(r.values.at(0)));
  EXPECT_EQ(std::get<std::int64_t>(r.values.at(1)), 1);
  EXPECT_EQ(std::get<std::string>(r.values.at(2)), "abc");
  EXPECT_EQ(std::get<std::int64_t>(r.values.at(3)), 3);
  EXPECT_EQ(std::get<std::string>(r.values.at(4)), "top");

  // Load builds the store from the file Save wrote, so these checks cover what reached the disk
  // and not what is in memory.
  auto reread = mossbay::LocalGameStateInfo::Load();
  auto abc = reread->GetGameStateInfo("abc");
  ASSERT_TRUE(abc);
  EXPECT_EQ(abc->GetGameState(), mossbay::GameState::Latest);
  EXPECT_EQ(abc->showName, "ABC");
  EXPECT_EQ(abc->iconInfo.filename, "icon.png");
  // A function in place of the icon's fields is refused with a script error.
  EXPECT_FALSE(lua->Run("GameStateInfo.New('x').iconInfo = {print}", "=bad").ok);
}

}  // namespace
}  // namespace scriptapitest
