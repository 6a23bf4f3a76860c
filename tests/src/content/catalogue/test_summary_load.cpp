/*
 * Runs SummaryModel::Load to its end against a fake HTTP client, a simulated device and temporary
 * folders, then checks which source supplied the record held by InstalledSummary. The canned
 * summaries carry their source in "appver", so one string tells where the installed record came
 * from. The fixture's SetUp prepares folders, device and client; Configure then has to write the
 * setting record before anything reads it, because the setting reader caches its first read. One
 * test follows a good answer through to the stored copy, another checks the choice of server, and
 * a table of cases walks down the fallbacks from server to stored copies to shipped files.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "engine/device/java_bridge.h"
#include "engine/device/simulated_device.h"
#include "engine/net/fake_http_client.h"
#include "engine/storage/preference_store.h"
#include "src/content/catalogue/installed_summary.h"
#include "src/content/catalogue/summary_model.h"
#include "src/content/catalogue/summary_server_setting.h"
#include "tests/src/content/core/content_fixture.h"

namespace mossbay {
namespace {

// Neither address ends in a slash, because the tests expect "/summary?" to follow the host
// directly.
constexpr const char* kProduction = "https://catalogue.test";
constexpr const char* kDevelopment = "http://192.168.1.20:8080";

// A usable summary whose "appver" names where it came from.
std::string Summary(const std::string& from) {
  // `from` is pasted in unescaped, so it must hold no quotes or backslashes. One listed game with
  // a config entry is kept in the text because a summary with an empty "gamelist", or without
  // "gameconfig", is passed over as a source.
  return R"({"appver": ")" + from +
         R"(", "gamelist": ["Game001"], "gameconfig": {"Game001": {"version": 3}}})";
}

// The defaults describe the common case, so a table row names just the field it changes, as in
// {.usingServer = false}.
struct LoadSetup {
  bool usingServer = true;
  bool hotFix = true;
  int language = 10;  // English
};

class SummaryLoadTest : public testing_support::ContentTest {
 public:
  void SetUp() override {
    // The base SetUp comes first: it creates the builtin folder and points the engine at it, and
    // the setting file below is written there.
    ContentTest::SetUp();
    RegisterSummaryServerSettingTypes();
    // The stream is a temporary, so the file is closed and complete on disk at the end of this
    // statement.
    std::ofstream(builtin / "SummaryServerSettingAsset.asset")
        << R"({"type": "SummaryServerSettingAsset", "fields": {"ProductionServer": ")"
        << kProduction << R"(", "DevelopmentServer": ")" << kDevelopment << R"("}})";
    engine::DeviceProfile profile;
    // These two answers come back in the expected address as v=2.5.0 and channel=hua%20wei%26co.
    // The space and the ampersand in the second show that values are percent-encoded; a bare "&"
    // would start a new parameter.
    profile.answers[18] = "2.5.0";
    profile.answers[126] = "hua wei&co";
    engine::JavaBridge::InstallDevice(std::make_shared<engine::SimulatedDevice>(profile));
    // The default client outlives a single test, so the old one is kept here for TearDown to put
    // back.
    previous_ = engine::HttpClient::Default();
    fake = std::make_shared<engine::FakeHttpClient>();
    engine::HttpClient::SetDefault(fake);
    // Set before each test because one test below switches it on, and a debug build would ask
    // kDevelopment instead of kProduction.
    engine::Application::SetDebugBuild(false);
  }
  void TearDown() override {
    engine::HttpClient::SetDefault(previous_);
    fake.reset();
    engine::JavaBridge::InstallDevice(nullptr);
    // Without this, a summary stored by one case would serve as the stored source of the next.
    engine::PreferenceStore::ResetForTests();
    ContentTest::TearDown();
  }

  // Replaces the shorter setting record that ContentTest::SetUp wrote. Call it before the first
  // request address or load, since a later change would not reach the cached settings.
  void Configure(const LoadSetup& s) {
    std::ofstream(builtin / "SettingAsset.asset")
        << R"({"type": "SettingAsset", "fields": {"IsNeedHotFix": )"
        << (s.hotFix ? "true" : "false") << R"(, "IsUsingServer": )"
        << (s.usingServer ? "true" : "false") << R"(, "Language": )" << s.language
        << R"(, "MainAppName": "mossbay"}})";
  }
  std::string InstalledFrom() const {
    auto s = InstalledSummary::Get();
    return s ? s->appver : "";
  }
  engine::PreferenceStore& Store() { return engine::PreferenceStore::Instance(); }

  std::shared_ptr<engine::FakeHttpClient> fake;

 private:
  std::shared_ptr<engine::HttpClient> previous_;
};

// A good answer is installed and stored under the language's key, and only there.
TEST_F(SummaryLoadTest, GoodAnswerIsInstalledAndStored) {
  Configure({});
  const std::string url =
      "https://catalogue.test/summary?p=android&a=mossbay%20main&lang=english"
      "&channel=hua%20wei%26co&v=2.5.0&t=1";
  // The fake is given its answer for exactly this address, so a wrong address shows up here first
  // and not merely as a failed load.
  EXPECT_EQ(SummaryModel::RequestUrl("mossbay main"), url);
  engine::FakeHttpAnswer answer;
  answer.body = Summary("server");
  fake->Answer(url, answer);
  ASSERT_FALSE(SummaryModel::isLoadFinish());
  ASSERT_TRUE(Run(SummaryModel::Load("mossbay main")));
  EXPECT_TRUE(SummaryModel::isLoadFinish());
  EXPECT_EQ(InstalledFrom(), "server");
  ASSERT_EQ(InstalledSummary::Get()->gameconfig.at("Game001").version, 3);
  // The stored text has to equal the body of the answer character for character.
  EXPECT_EQ(Store().GetString("summaryJson_en"), Summary("server"));
  EXPECT_FALSE(Store().HasKey("summaryJson"));
  EXPECT_FALSE(Store().HasKey("summaryJson_zh"));
  ASSERT_EQ(fake->Requests().size(), 1u);
  EXPECT_EQ(fake->Requests()[0].totalTimeoutSeconds, 5);
  EXPECT_TRUE(Logged("REQUEST: " + url));
}

// Development builds ask the development server unless the setting says production.
TEST_F(SummaryLoadTest, DevelopmentBuildsUseTheDevelopmentServer) {
  Configure({});
  engine::Application::SetDebugBuild(true);
  // rfind with position 0 tests for a prefix: it gives 0 when the address starts with the text and
  // npos otherwise.
  EXPECT_EQ(SummaryModel::RequestUrl("m").rfind(std::string(kDevelopment) + "/summary?", 0), 0u);
}

// One row of the table. An optional left empty means that source is not set up at all, which
// differs from a source that is there but holds unreadable text such as kBad.
struct FallbackCase {
  const char* name;
  LoadSetup setup;
  std::optional<std::string> answer;  // none: the server answers 500
  std::optional<std::string> stored, older, shippedLanguage, shippedLast;
  const char* installed;  // "" : nothing
};

// GoogleTest finds this overload by argument type and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const FallbackCase& c, std::ostream* os) {
  *os << c.name;
}

class SummaryFallbacks : public SummaryLoadTest,
                         public ::testing::WithParamInterface<FallbackCase> {};

// Each failing source hands over to the next; nothing but a good answer is stored.
TEST_P(SummaryFallbacks, UseTheFirstSourceThatReads) {
  const FallbackCase& c = GetParam();
  Configure(c.setup);
  // The table uses just two languages, 10 and 41, so anything but 10 stands for Chinese here.
  const bool chinese = c.setup.language != 10;
  const std::string key = chinese ? "summaryJson_zh" : "summaryJson_en";
  engine::FakeHttpAnswer answer;
  answer.statusCode = c.answer ? 200 : 500;
  answer.body = c.answer.value_or("oops");
  // Used for whatever address is asked, since the language in the address differs between cases.
  fake->SetFallback(answer);
  if (c.stored) Store().SetString(key, *c.stored);
  if (c.older) Store().SetString("summaryJson", *c.older);
  if (c.shippedLanguage)
    WriteFile(shipped / (chinese ? "summary_zh.json" : "summary_en.json"), *c.shippedLanguage);
  if (c.shippedLast) WriteFile(shipped / "summary.json", *c.shippedLast);
  // A record is already installed before the load, so that a load in which no source reads can be
  // seen to leave it in place.
  auto earlier = std::make_shared<SummaryModel>();
  earlier->appver = "earlier";
  InstalledSummary::Set(earlier);

  ASSERT_TRUE(Run(SummaryModel::Load("mossbay")));
  EXPECT_TRUE(SummaryModel::isLoadFinish());
  // An empty `installed` means that nothing new was installed: the earlier record must still be
  // there and the log must hold the failure line exactly once.
  const std::string expected = *c.installed ? c.installed : "earlier";
  EXPECT_EQ(InstalledFrom(), expected);
  EXPECT_EQ(CountLogged("No Summary GameInfo!"), *c.installed ? 0 : 1);
  // The stored copies change only by a good answer.
  const bool fromServer = expected == "server";
  EXPECT_EQ(Store().GetString(key), fromServer ? *c.answer : c.stored.value_or(""));
  EXPECT_EQ(Store().GetString("summaryJson"), c.older.value_or(""));
  // A failed answer is not asked for again: there is one request with the server on and none with
  // it off.
  EXPECT_EQ(fake->Requests().size(), c.setup.usingServer ? 1u : 0u);
  if (!fake->Requests().empty()) {
    // The ampersands on both sides make this match the whole parameter, not part of a longer
    // value.
    EXPECT_NE(fake->Requests()[0].url.find(chinese ? "&lang=chinese&" : "&lang=english&"),
              std::string::npos);
  }
}

const std::string kBad = "{not json";
// After the name and setup, a row gives the answer, the language's stored copy, the older stored
// copy, the shipped language file, the shipped last resort and the expected source. In
// StoredBadThenOlder the server answers 500 and the stored copy is not JSON, so "older" wins. With
// hot-fix off, both stored copies are passed over although they are readable, and "shipped" wins.
// ServerNull is valid JSON but no object, so it counts as a failure too.
INSTANTIATE_TEST_SUITE_P(
    Cases, SummaryFallbacks,
    ::testing::Values(
        FallbackCase{"Server", {}, Summary("server"), Summary("stored"), {}, {}, {}, "server"},
        FallbackCase{"ServerError", {}, {}, Summary("stored"), {}, {}, {}, "stored"},
        FallbackCase{"ServerNull", {}, "null", Summary("stored"), {}, {}, {}, "stored"},
        FallbackCase{"ServerNotJson", {}, kBad, Summary("stored"), {}, {}, {}, "stored"},
        FallbackCase{"ServerNoGames",
                     {},
                     R"({"appver": "server", "gamelist": [], "gameconfig": {}})",
                     Summary("stored"),
                     {},
                     {},
                     {},
                     "stored"},
        FallbackCase{"ServerNoConfig",
                     {},
                     R"({"appver": "server", "gamelist": ["G"]})",
                     Summary("stored"),
                     {},
                     {},
                     {},
                     "stored"},
        FallbackCase{"NotUsingServer",
                     {.usingServer = false},
                     Summary("server"),
                     Summary("stored"),
                     {},
                     {},
                     {},
                     "stored"},
        FallbackCase{"StoredBadThenOlder", {}, {}, kBad, Summary("older"), {}, {}, "older"},
        FallbackCase{"HotFixOffSkipsStored",
                     {.hotFix = false},
                     {},
                     Summary("stored"),
                     Summary("older"),
                     Summary("shipped"),
                     {},
                     "shipped"},
        FallbackCase{
            "NothingStored", {}, {}, {}, {}, Summary("shipped"), Summary("last"), "shipped"},
        FallbackCase{"LastResort", {}, {}, {}, {}, kBad, Summary("last"), "last"},
        FallbackCase{"ChineseKeysAndFiles",
                     {.language = 41},
                     {},
                     kBad,
                     {},
                     Summary("shipped"),
                     {},
                     "shipped"},
        FallbackCase{"EverySourceFails", {}, {}, kBad, kBad, kBad, {}, ""}),
    [](const ::testing::TestParamInfo<FallbackCase>& info) { return info.param.name; });

}  // namespace
}  // namespace mossbay
