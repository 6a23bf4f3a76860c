#include <gtest/gtest.h>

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

class PictureRoutines : public testing_support::StatesTest {
 public:
  // A summary whose game "g" has icon `icon` at `version` and the given advert pictures.
  static void Summary(const std::string& icon, int version, const std::string& adPic = "[]") {
    InstallSummary(R"({"gameconfig": {"g": {"url_prefix": "http://cdn", "icon": {"filename": ")" +
                   icon + R"(", "version": )" + std::to_string(version) + R"(}, "adPic": )" +
                   adPic + "}}}");
  }
  std::int64_t SavedIconVersion() const {
    return Json::parse(ReadFile(StoreFile()))["mLocalGameStateInfo"]["g"]["iconInfo"]["version"];
  }
};

// Every way a picture download can end: only a whole, bounded picture becomes a file, and any
// other answer leaves nothing behind, changes nothing and saves nothing.
TEST_F(PictureRoutines, IconDownloadOutcomes) {
  struct Case {
    const char* name;
    std::string filename;
    engine::FakeHttpAnswer answer;
    bool requested;
    bool ok;
  };
  const std::string png = Png(8, 8);
  const std::vector<Case> cases = {
      {"success", "icon.png", Reply(200, png), true, true},
      {"not found", "icon.png", Reply(404, ""), true, false},
      {"server error", "icon.png", Reply(500, png), true, false},
      {"cut answer", "icon.png",
       Reply(200, png, {{"Content-Length", std::to_string(png.size() + 100)}}), true, false},
      {"transport failure", "icon.png", Failing(engine::HttpError::Connect), true, false},
      {"not a picture", "icon.png", Reply(200, "<html>hello</html>"), true, false},
      {"truncated picture", "icon.png", Reply(200, png.substr(0, png.size() / 2)), true, false},
      {"picture too wide", "icon.png", Reply(200, Png(5000, 1)), true, false},
      {"climbs out of its folder", "../../escape.png", Reply(200, png), false, false},
      {"absolute name", "/tmp/escape.png", Reply(200, png), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    fs::remove_all(cache);
    fs::create_directories(cache);
    fs::remove(StoreFile());
    http = std::make_shared<engine::FakeHttpClient>();
    engine::HttpClient::SetDefault(http);
    const std::string url = "http://cdn/icon/g/2/" + c.filename;
    http->Answer(url, c.answer);
    Summary(c.filename, 2);
    auto game = Game("g");
    int raised = 0;
    game->OnIconDownloadCallback.Subscribe([&](IconInfo info) {
      ++raised;
      EXPECT_EQ(info.version, 2);
    });

    ASSERT_TRUE(Run(game->DownloadIcon()));
    EXPECT_EQ(RequestsTo(url), c.requested ? 1 : 0);
    EXPECT_EQ(fs::exists(cache / "g/icon/icon.png"), c.ok);
    EXPECT_EQ(raised, c.ok ? 1 : 0);
    EXPECT_EQ(game->iconInfo.version, c.ok ? 2 : 0);
    EXPECT_EQ(fs::exists(StoreFile()), c.ok);
    if (c.ok) {
      EXPECT_EQ(ReadFile(cache / "g/icon/icon.png"), png);
      EXPECT_EQ(SavedIconVersion(), 2);
      EXPECT_TRUE(Logged("save icon :g"));
    } else {
      EXPECT_TRUE(Logged("download error icon :g error: download Error url:http://cdn/icon/g/2/" +
                         c.filename));
    }
    // No partial or temporary file anywhere in the cache, nor beside it.
    std::vector<fs::path> left;
    for (const auto& entry : fs::recursive_directory_iterator(temp.path())) {
      if (entry.is_regular_file() && entry.path().parent_path() != builtin &&
          entry.path() != StoreFile() && entry.path() != cache / "g/icon/icon.png")
        left.push_back(entry.path());
    }
    EXPECT_TRUE(left.empty()) << left.front();
  }
}

// An icon on disk at the summary's version is not fetched, yet the store is saved; one version
// more fetches it once; a deleted file is fetched again whatever the record says.
TEST_F(PictureRoutines, IconIsFetchedOnlyWhenNewerOrMissing) {
  const std::string v3 = "http://cdn/icon/g/3/icon.png", v4 = "http://cdn/icon/g/4/icon.png";
  Serve(v3, Png(4, 4));
  Serve(v4, Png(5, 5));
  auto game = Game("g");
  game->iconInfo = IconInfo{"icon.png", 3};
  WriteFile(cache / "g/icon/icon.png", Png(3, 3));
  int raised = 0;
  game->OnIconDownloadCallback.Subscribe([&](IconInfo) { ++raised; });

  Summary("icon.png", 3);
  ASSERT_TRUE(Run(game->DownloadIcon()));
  EXPECT_TRUE(http->Requests().empty());
  EXPECT_EQ(SavedIconVersion(), 3);

  Summary("icon.png", 4);
  ASSERT_TRUE(Run(game->DownloadIcon()));
  ASSERT_TRUE(Run(game->DownloadIcon()));
  EXPECT_EQ(RequestsTo(v4), 1);
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(game->GetIcon()->width(), 5);

  fs::remove(cache / "g/icon/icon.png");
  ASSERT_TRUE(Run(game->DownloadIcon()));
  EXPECT_EQ(RequestsTo(v4), 2);
  EXPECT_EQ(raised, 2);
}

// Advert pictures by position: missing local records are appended at version 0, videos are
// never fetched, a renamed picture already on disk only updates its record.
TEST_F(PictureRoutines, AdvertPicturesFollowTheSummaryByPosition) {
  auto game = Game("g");
  game->adPic = {AdPicInfo{"image", "one.png", 1, "top"}};
  WriteFile(cache / "g/imgs/one.png", Png(64, 64));
  WriteFile(cache / "g/imgs/renamed.png", Png(64, 64));
  Summary("icon.png", 1, R"([
      {"type": "image", "filename": "renamed.png", "version": 1, "subtype": "top"},
      {"type": "video", "filename": "clip.mp4", "version": 5, "subtype": "top"},
      {"type": "image", "filename": "two.png", "version": 2, "subtype": "side"},
      {"type": "image", "filename": "three.png", "version": 3, "subtype": "side"}])");
  Serve("http://cdn/adc/side/g/2/two.png", Png(64, 64));
  Serve("http://cdn/adc/side/g/3/three.png", Png(64, 64));
  std::vector<std::pair<std::string, int>> raised;
  game->OnAdPicDownloadCallback.Subscribe(
      [&](AdPicInfo pic, std::int32_t i) { raised.emplace_back(pic.filename, i); });

  ASSERT_TRUE(Run(game->DownloadAdPic()));
  EXPECT_EQ(http->Requests().size(), 2u);
  EXPECT_EQ(raised, (std::vector<std::pair<std::string, int>>{
                        {"renamed.png", 0}, {"two.png", 2}, {"three.png", 3}}));
  ASSERT_EQ(game->adPic.size(), 4u);
  EXPECT_EQ(game->adPic[1].type, "video");
  EXPECT_EQ(game->adPic[1].version, 0);
  EXPECT_EQ(game->adPic[3].version, 3);
  EXPECT_TRUE(fs::exists(cache / "g/imgs/three.png"));
  EXPECT_EQ(Json::parse(ReadFile(StoreFile()))["mLocalGameStateInfo"]["g"]["adPic"].size(), 4u);
  EXPECT_EQ(LocalGameStateInfo::Instance()->GetAdPicTexture("g", std::string("side"))->size(), 2u);
}

// A failed advert picture ends the routine at once: later ones are not fetched, nothing saved.
TEST_F(PictureRoutines, AdvertFailureEndsTheRoutineWithoutSaving) {
  auto game = Game("g");
  Summary("icon.png", 1, R"([
      {"type": "image", "filename": "a.png", "version": 1, "subtype": "s"},
      {"type": "image", "filename": "b.png", "version": 1, "subtype": "s"},
      {"type": "image", "filename": "c.png", "version": 1, "subtype": "s"}])");
  Serve("http://cdn/adc/s/g/1/a.png", Png(64, 64));
  Serve("http://cdn/adc/s/g/1/c.png", Png(64, 64));

  ASSERT_TRUE(Run(game->DownloadAdPic()));
  EXPECT_EQ(http->Requests().size(), 2u);
  EXPECT_TRUE(Logged("download error AdPic :g error: download Errorhttp://cdn/adc/s/g/1/b.png"));
  EXPECT_FALSE(fs::exists(cache / "g/imgs/b.png"));
  EXPECT_EQ(game->adPic[0].version, 1) << "kept in memory";
  EXPECT_FALSE(fs::exists(StoreFile()));
}

// The banner routine waits for the summary, fetches by the banner's app, refuses an app name
// that would leave the cache, and stops there.
TEST_F(PictureRoutines, BannersWaitForTheSummaryAndRefuseEscapingNames) {
  auto store = LocalGameStateInfo::Instance();
  std::vector<std::string> raised;
  store->OnBannerDownloadCallback.Subscribe([&](BannerInfo b) { raised.push_back(b.app); });
  Serve("http://cdn/banner/g/2/b.jpg", Png(300, 100));
  bool finished = false;
  host->StartRoutine([](LocalGameStateInfo* s, bool* done) -> engine::Routine {
    co_await s->DownloadBanner();
    *done = true;
  }(store.get(), &finished));
  Frames(5);
  EXPECT_FALSE(finished);
  EXPECT_TRUE(http->Requests().empty());

  InstallSummary(R"({"banner": [
      {"app": "g", "url_prefix": "http://cdn", "filename": "b.jpg", "version": 2},
      {"app": "../outside", "url_prefix": "http://cdn", "filename": "x.jpg", "version": 1},
      {"app": "h", "url_prefix": "http://cdn", "filename": "h.jpg", "version": 1}]})");
  ASSERT_TRUE(Run([](bool* done) -> engine::Routine {
    co_await engine::WaitUntil([done] { return *done; });
  }(&finished)));
  EXPECT_EQ(raised, std::vector<std::string>{"g"});
  EXPECT_EQ(store->GetBannerTexture("g")->width(), 300);
  EXPECT_EQ(http->Requests().size(), 1u);
  EXPECT_FALSE(fs::exists(temp.path() / "outside"));
  EXPECT_TRUE(Logged("download error banner :x.jpg error: download Error"));
  EXPECT_FALSE(fs::exists(StoreFile()));

  // Once the file is there at the recorded version, nothing is fetched and the store is saved.
  InstallSummary(R"({"banner": [
      {"app": "g", "url_prefix": "http://cdn", "filename": "b.jpg", "version": 2}]})");
  ASSERT_TRUE(Run(store->DownloadBanner()));
  EXPECT_EQ(http->Requests().size(), 1u);
  EXPECT_EQ(Json::parse(ReadFile(StoreFile()))["mLocalBannerInfoDic"]["g"]["version"], 2);
}

}  // namespace
}  // namespace mossbay
