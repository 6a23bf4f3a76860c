// The content fixture with a temporary-cache folder, a scripted HTTP client as the process-wide
// one (the previous one comes back afterwards), catalogue summaries from JSON text and pictures
// made at test time.
#pragma once

#include <memory>
#include <string>

#include "engine/assets/texture.h"
#include "engine/core/engine.h"
#include "engine/net/fake_http_client.h"
#include "engine/net/http_client.h"
#include "src/content/catalogue/installed_summary.h"
#include "src/content/catalogue/summary_model.h"
#include "src/content/states/local_game_state_info.h"
#include "tests/src/content/core/content_fixture.h"

namespace testing_support {

class StatesTest : public ContentTest {
 public:
  void SetUp() override {
    ContentTest::SetUp();
    cache = temp.path() / "cache";
    std::filesystem::create_directories(cache);
    engine::Folders::SetTemporaryCache(cache);
    previousClient_ = engine::HttpClient::Default();
    http = std::make_shared<engine::FakeHttpClient>();
    engine::HttpClient::SetDefault(http);
  }
  void TearDown() override {
    ContentTest::TearDown();
    engine::HttpClient::SetDefault(previousClient_);
    http.reset();
  }

  // A kill and a new start: the store is read again from its file.
  void Restart() {
    engine::Engine::Shutdown();
    engine::StaticReset::RunAll();
    engine::Engine::Init();
    mossbay::RegisterSettingTypes();
    host = engine::SceneObject::Create("host")->AddComponent<Host>();
  }

  static std::string Png(int width, int height) {
    return engine::Texture::Create(width, height)->EncodeToPNG();
  }
  static engine::FakeHttpAnswer Reply(int status, std::string body,
                                      engine::HttpHeaders headers = {}) {
    engine::FakeHttpAnswer answer;
    answer.statusCode = status;
    answer.body = std::move(body);
    answer.headers = std::move(headers);
    return answer;
  }
  static engine::FakeHttpAnswer Failing(engine::HttpError error) {
    engine::FakeHttpAnswer answer;
    answer.error = error;
    return answer;
  }
  void Serve(const std::string& url, std::string body) {
    http->Answer(url, Reply(200, std::move(body)));
  }
  int RequestsTo(const std::string& url) const {
    int n = 0;
    for (const auto& request : http->Requests()) n += request.url == url;
    return n;
  }

  static void InstallSummary(const std::string& json) {
    auto summary = std::make_shared<mossbay::SummaryModel>(
        nlohmann::ordered_json::parse(json).get<mossbay::SummaryModel>());
    mossbay::InstalledSummary::Set(summary);
  }

  // The loaded store's record of `name`, created when missing.
  static std::shared_ptr<mossbay::GameStateInfo> Game(const std::string& name) {
    auto store = mossbay::LocalGameStateInfo::Instance();
    auto& slot = store->mLocalGameStateInfo[name];
    if (!slot) {
      slot = std::make_shared<mossbay::GameStateInfo>();
      slot->gameName = name;
    }
    return slot;
  }

  std::filesystem::path StoreFile() const { return persistent / "localgamestateinfo.json"; }

  std::filesystem::path cache;
  std::shared_ptr<engine::FakeHttpClient> http;

 private:
  std::shared_ptr<engine::HttpClient> previousClient_;
};

}  // namespace testing_support
