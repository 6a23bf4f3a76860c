// Bundle-test world plus a content server: games packed at test time from small text sources,
// served from memory by the scripted HTTP client at kServer, and checks that an installed game
// is whole (every package its dependency manifest lists is there with its hash).
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/package_manifest.h"
#include "engine/net/fake_http_client.h"
#include "src/content/catalogue/installed_summary.h"
#include "src/content/core/common.h"
#include "src/content/core/resources_manifest.h"
#include "src/foundation/core/text_case.h"
#include "tests/src/content/bundles/bundle_fixture.h"
#include "tools/packer/pack_game.h"

namespace downloadtest {

namespace fs = std::filesystem;

inline constexpr const char* kServer = "http://cdn.test/";

inline engine::FakeHttpAnswer StatusAnswer(int status) {
  engine::FakeHttpAnswer a;
  a.statusCode = status;
  return a;
}
inline engine::FakeHttpAnswer BodyAnswer(std::string body) {
  engine::FakeHttpAnswer a;
  a.body = std::move(body);
  return a;
}
inline engine::FakeHttpAnswer HangAnswer() {
  engine::FakeHttpAnswer a;
  a.hang = true;
  return a;
}

struct Pkg {
  std::string name;  // e.g. "game001/ui"; one text asset below Assets/Game/<name>/
  std::string text;  // that asset's bytes: change it to change the package
  bool compress = true;
};

class DownloadTest : public bundlestest::BundleTest {
 public:
  void SetUp() override {
    BundleTest::SetUp();
    client = std::make_shared<engine::FakeHttpClient>();
    engine::HttpClient::SetDefault(client);
    summary = std::make_shared<mossbay::SummaryModel>();
    summary->mainapp = mossbay::MainAppResInfo{};
    mossbay::InstalledSummary::Set(summary);
  }
  void TearDown() override {
    // The world goes first: its downloads abort the transfers they still hold.
    BundleTest::TearDown();
    client->WaitIdle(10);
    engine::HttpClient::SetDefault(nullptr);
  }

  // Packs `game` at `version` onto the server (and into a scratch folder), and makes it the
  // catalogue's version of the game.
  void Publish(const std::string& game, std::uint32_t version, const std::vector<Pkg>& pkgs) {
    Pack(game, version, pkgs, temp.path() / "packed" / std::to_string(version),
         temp.path() / "server");
    if (mossbay::AsciiLower(game) == "mainapp") {
      summary->mainapp->version = version;
    } else {
      summary->gameconfig[game].version = version;
    }
    ServeAll();
  }
  // Packs `game` straight into the installed root (or the shipped one).
  void PackInto(const fs::path& root, const std::string& game, std::uint32_t version,
                const std::vector<Pkg>& pkgs) {
    Pack(game, version, pkgs, root, "");
  }

  // Every file below the server root, at kServer + its relative path.
  void ServeAll() { Serve(*client); }
  void Serve(engine::FakeHttpClient& to) const {
    const fs::path root = temp.path() / "server";
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (!entry.is_regular_file()) continue;
      engine::FakeHttpAnswer answer;
      answer.body = bundlestest::ReadFile(entry.path());
      answer.chunkSize = 700;
      to.Answer(kServer + fs::relative(entry.path(), root).generic_string(), answer);
    }
  }
  std::string PackageUrl(const std::string& game, std::uint32_t version,
                         const std::string& file) const {
    return std::string(kServer) + "game/" + game + "/" + std::to_string(version) + "/AssetBundle/" +
           file;
  }
  // Package files requested from the server so far (configuration files left out).
  std::vector<std::string> PackageRequests() const {
    std::vector<std::string> out;
    for (const auto& r : client->Requests()) {
      const std::string file = r.url.substr(r.url.find("/AssetBundle/") + 13);
      if (file != "AssetBundle" && file.find(".cfg") == std::string::npos) out.push_back(file);
    }
    return out;
  }

  // The installed game parses and every package it lists matches its hash; its version is
  // `version`.
  ::testing::AssertionResult Whole(const std::string& game, std::uint32_t version) const {
    const fs::path folder = persistent / "AssetBundle" / game;
    mossbay::ResourcesManifest resources;
    if (!resources.Load((folder / "ResourcesManifest.cfg").string())) {
      return ::testing::AssertionFailure() << "no readable ResourcesManifest.cfg";
    }
    if (resources.Data.Version != version) {
      return ::testing::AssertionFailure() << "version " << resources.Data.Version;
    }
    auto packages = mossbay::Common::LoadMainManifestByPath((folder / "AssetBundle").string());
    if (!packages) return ::testing::AssertionFailure() << "no dependency manifest";
    if (!fs::is_regular_file(folder / "ResourcesPackage.cfg")) {
      return ::testing::AssertionFailure() << "no ResourcesPackage.cfg";
    }
    for (const std::string& name : packages->GetAllAssetBundles()) {
      if (!(engine::PackageHash::OfFile(folder / name) == packages->GetAssetBundleHash(name))) {
        return ::testing::AssertionFailure() << name << " is missing or damaged";
      }
      if (!resources.Find(name)) return ::testing::AssertionFailure() << name << " not listed";
    }
    return ::testing::AssertionSuccess();
  }
  fs::path Installed(const std::string& game) const { return persistent / "AssetBundle" / game; }
  fs::path Staging(const std::string& game) const {
    return persistent / "AssetBundle" / "Cache" / game;
  }

  // Runs `body` in a child process that ends itself with status 42 when `body` calls Kill().
  // Answers the child's status: 42 killed, 0 body finished, anything else a failure.
  int RunChild(const std::function<void()>& body) {
    // Nothing of ours may hold a lock across the fork.
    client->WaitIdle(10);
    const pid_t pid = fork();
    if (pid == 0) {
      alarm(30);
      auto fresh = std::make_shared<engine::FakeHttpClient>();
      Serve(*fresh);
      engine::HttpClient::SetDefault(fresh);
      body();
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  [[noreturn]] static void Kill() { _exit(42); }

  std::shared_ptr<engine::FakeHttpClient> client;
  std::shared_ptr<mossbay::SummaryModel> summary;

 private:
  void Pack(const std::string& game, std::uint32_t version, const std::vector<Pkg>& pkgs,
            const fs::path& installedRoot, const fs::path& serverRoot) {
    const fs::path src = temp.path() / "src" / (game + std::to_string(version));
    nlohmann::json map = {
        {"game", game}, {"version", version}, {"packages", nlohmann::json::array()}};
    for (const Pkg& p : pkgs) {
      const std::string dir = "Assets/Game/" + p.name;
      bundlestest::WriteFile(src / dir / "a.txt", p.text);
      map["packages"].push_back({{"name", p.name}, {"assets", {dir}}, {"compress", p.compress}});
    }
    std::string error;
    ASSERT_TRUE(mossbay::PackGameFromText(src, map.dump(), installedRoot, serverRoot, &error))
        << error;
  }
};

}  // namespace downloadtest
