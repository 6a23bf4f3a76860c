/*
 * Queues posts on HttpManager against a fake server and checks what is sent, in which order, and
 * which callback ends each exchange. Post wraps an api path in an Ask and appends each result to
 * outcomes; Drain runs frames until the session queue is empty, after which outcomes and SentUrls
 * are compared. The converter and the hook sit in static slots of the manager, so a test fills
 * them before it posts. The last test checks the text converters and JSON loading without the
 * fixture.
 */
#include "src/services/net/http_manager.h"

#include <gtest/gtest.h>

#include "tests/src/services/services_fixture.h"

namespace mossbay {
namespace {

struct TextAnswer : HttpRevPackage {
  std::string text;
};

struct Ask : HttpSendPackage {
  Ask(std::string api, std::shared_ptr<TextAnswer> answer) : api(std::move(api)), answer(answer) {}
  std::string MessageAPI() const override { return api; }
  // Null when the Ask was built without an answer, which is the missing-package case.
  std::shared_ptr<HttpRevPackage> RelevantRevPackage() const override { return answer; }
  std::string api;
  std::shared_ptr<TextAnswer> answer;
};

struct EchoConvertor : IHttpDataConvertor {
  std::string ConvertSendNetDataToBytes(const HttpSendPackage& p, const HttpHeaderMap*) override {
    return "ask " + p.MessageAPI();
  }
  void FillRevNetData(HttpRevPackage& p, std::string_view answer, const HttpHeaderMap&) override {
    // The cast holds because TextAnswer is the only response package an Ask can carry.
    static_cast<TextAnswer&>(p).text = std::string(answer);
  }
};

// Both results are read at the time of the call, so a test can change them between two posts.
struct Hook : IHttpResponser {
  HttpResponseResult before = HttpResponseResult::CONTINUE;
  HttpResponseResult failed = HttpResponseResult::CONTINUE;
  HttpResponseResult OnNotifyBeforePost(const HttpSendPackage&) override { return before; }
  HttpResponseResult OnNotifyResponseSucceed(const HttpSession&) override {
    return HttpResponseResult::CONTINUE;
  }
  HttpResponseResult OnNotifyResponseFailed(const std::string&, const HttpSendPackage&) override {
    return failed;
  }
};

class HttpManagerTest : public testing_support::ServicesTest {
 public:
  void SetUp() override {
    ServicesTest::SetUp();
    RegisterHttpManagerTypes();
    for (const char* api : {"/a", "/b", "/c"}) {
      engine::FakeHttpAnswer answer;
      answer.body = std::string("re ") + api;
      // The delay makes /a the slowest, so it would finish last if exchanges overlapped, and it
      // leaves time to kill /a in flight.
      if (std::string(api) == "/a") answer.delaySeconds = 0.3;
      fake->Answer(std::string(kServer) + api, answer);
    }
    engine::FakeHttpAnswer error;
    error.statusCode = 500;
    fake->Answer(std::string(kServer) + "/broken", error);
  }
  void Post(const std::string& api, bool withAnswer = true) {
    HttpManager::POST(
        std::make_shared<Ask>(api, withAnswer ? std::make_shared<TextAnswer>() : nullptr),
        [this, api](std::shared_ptr<HttpRevPackage> p) {
          outcomes.push_back(api + " ok " + static_cast<TextAnswer&>(*p).text);
        },
        [this, api](const std::string& e) { outcomes.push_back(api + " failed " + e); });
  }
  bool Drain() {
    // Waits on the queue and not on outcomes, since a killed or swallowed exchange leaves no
    // outcome.
    return RunUntil([] { return HttpManager::HttpSessions().empty(); });
  }
  std::vector<std::string> SentUrls() const {
    std::vector<std::string> out;
    // Cutting off the server prefix by its length leaves the path alone, such as "/a".
    for (const auto& r : fake->Requests()) out.push_back(r.url.substr(std::string(kServer).size()));
    return out;
  }
  std::vector<std::string> outcomes;
};

// Exchanges run one at a time in queue order, even when the first answers last.
TEST_F(HttpManagerTest, RunsOneAtATimeInOrder) {
  HttpManager::DataConvertor() = std::make_shared<EchoConvertor>();
  Post("/a");
  Post("/b");
  Post("/c");
  ASSERT_TRUE(RunUntil([&] { return fake->Requests().size() == 1; }));
  Frames(5);
  EXPECT_EQ(fake->Requests().size(), 1u);  // /b waits for /a
  ASSERT_TRUE(Drain());
  EXPECT_EQ(SentUrls(), (std::vector<std::string>{"/a", "/b", "/c"}));
  EXPECT_EQ(outcomes, (std::vector<std::string>{"/a ok re /a", "/b ok re /b", "/c ok re /c"}));
  EXPECT_EQ(fake->Requests()[1].body, "ask /b");
  EXPECT_NE(HttpManager::HttpManagerInstance(), nullptr);
}

// A killed waiting session is never sent; killing the one in flight silences its callbacks.
TEST_F(HttpManagerTest, KilledSessionsAreDroppedAndSilenced) {
  HttpManager::DataConvertor() = std::make_shared<EchoConvertor>();
  Post("/a");
  Post("/b");
  Post("/c");
  // No frame has run since the posts, so /b is still waiting.
  HttpManager::KillSession("/b");
  ASSERT_TRUE(RunUntil([&] { return fake->Requests().size() == 1; }));
  // The request for /a has already gone out, so it stays in SentUrls but adds no outcome.
  HttpManager::KillSession("/a");
  ASSERT_TRUE(Drain());
  EXPECT_EQ(SentUrls(), (std::vector<std::string>{"/a", "/c"}));
  EXPECT_EQ(outcomes, (std::vector<std::string>{"/c ok re /c"}));
  Post("/a");
  Post("/c");
  HttpManager::KillAllSession();
  ASSERT_TRUE(Drain());
  // The one entry is /c from the first round; the two killed posts added nothing.
  EXPECT_EQ(outcomes.size(), 1u);
}

// No converter, no response package or an error answer fail that session; the next goes on.
TEST_F(HttpManagerTest, FaultsFailTheSessionAndTheQueueMovesOn) {
  // No converter is set yet, so the session fails before a request is made.
  Post("/a");
  ASSERT_TRUE(Drain());
  // The Chinese text asks for a data converter to be configured in HttpManager.
  EXPECT_EQ(outcomes, (std::vector<std::string>{"/a failed 请在HttpManager中配置一个数据转化器"}));
  EXPECT_TRUE(fake->Requests().empty());
  HttpManager::DataConvertor() = std::make_shared<EchoConvertor>();
  outcomes.clear();
  Post("/b", false);
  Post("/broken");
  Post("/c");
  ASSERT_TRUE(Drain());
  ASSERT_EQ(outcomes.size(), 3u);
  EXPECT_EQ(outcomes[0], "/b failed The package /b has no response package");
  EXPECT_EQ(outcomes[1], "/broken failed 500 Internal Server Error");
  EXPECT_EQ(outcomes[2], "/c ok re /c");
}

// The hook can veto a post and swallow a failure.
TEST_F(HttpManagerTest, HookVetoes) {
  HttpManager::DataConvertor() = std::make_shared<EchoConvertor>();
  auto hook = std::make_shared<Hook>();
  HttpManager::HttpResponser() = hook;
  hook->before = HttpResponseResult::BREAK;
  Post("/a");
  // The veto acts inside POST: the queue is empty without a frame having run.
  EXPECT_TRUE(HttpManager::HttpSessions().empty());
  hook->before = HttpResponseResult::CONTINUE;
  hook->failed = HttpResponseResult::BREAK;
  Post("/broken");
  ASSERT_TRUE(Drain());
  EXPECT_TRUE(outcomes.empty());
  // The vetoed /a was never sent, while /broken was sent and only its failure report was held
  // back.
  EXPECT_EQ(SentUrls(), (std::vector<std::string>{"/broken"}));
}

TEST(NetPackages, ConvertersParseWholeTextsOnly) {
  EXPECT_EQ(StringConvertPackege::To_int("42"), 42);
  EXPECT_EQ(StringConvertPackege::To_int("42x"), std::nullopt);
  // Above 2147483647, so it does not fit an int, yet the same text is a valid long below.
  EXPECT_EQ(StringConvertPackege::To_int("99999999999"), std::nullopt);
  EXPECT_EQ(StringConvertPackege::To_long("99999999999"), 99999999999);
  EXPECT_EQ(StringConvertPackege::To_byte("256"), std::nullopt);
  EXPECT_EQ(StringConvertPackege::To_bool("True"), true);
  EXPECT_EQ(StringConvertPackege::To_bool("yes"), std::nullopt);
  EXPECT_EQ(StringConvertPackege::To_double("2.5"), 2.5);
  EXPECT_EQ(StringConvertPackege::To_float(""), std::nullopt);
  INetPackage p;
  // Malformed JSON is reported by the return value, not by an exception.
  EXPECT_FALSE(p.SerializeFromJson(std::string_view("{oops")));
  EXPECT_TRUE(p.SerializeFromJson(std::string_view("{}")));
}

}  // namespace
}  // namespace mossbay
