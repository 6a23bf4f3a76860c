/*
 * Checks the one-shot web requests and the queued picture downloader against the fixture's
 * scripted HTTP client. A test first gives the fake an answer per address, then drives the request
 * with Run, RunUntil or Frames, and last compares what the callbacks received, what was sent and
 * what was logged. Callbacks write into locals of the test, so a local left unchanged means the
 * callback did not run. Reachability is shared by the whole process and is put back after every
 * test.
 */
#include "src/content/transfer/common_requests.h"

#include <gtest/gtest.h>

#include "engine/net/reachability.h"
#include "src/content/transfer/image_downloader.h"
#include "tests/src/content/transfer/transfer_fixture.h"

namespace mossbay {
namespace {

struct Info {
  std::string name;
};
// Found by argument-dependent lookup, so it has to stay in the same namespace as Info. at() throws
// when "name" is missing, which is what makes {"other": 1} an unreadable record below.
void from_json(const nlohmann::json& j, Info& v) {
  j.at("name").get_to(v.name);
}

engine::FakeHttpAnswer Answer(int status, std::string body) {
  engine::FakeHttpAnswer a;
  a.statusCode = status;
  a.body = std::move(body);
  return a;
}

// Real PNG data, since the code under test decodes the body; the height stays 4, so the width is
// what tells pictures apart.
std::string Png(int width) {
  return engine::Texture::Create(width, 4)->EncodeToPNG();
}

class CommonRequestsTest : public testing_support::TransferTest {
 public:
  // The unreachable case leaves the process-wide state at NotReachable, and without this reset
  // later tests would start offline.
  void TearDown() override {
    engine::Reachability::Set(engine::NetworkReach::ViaLocalNetwork);
    TransferTest::TearDown();
  }
};

// A signed JSON POST hands the answer's record to the callback.
TEST_F(CommonRequestsTest, PostReadsTheAnswer) {
  fake->Answer("http://promo.test/list", Answer(200, R"({"name": "bees"})"));
  std::string got;
  ASSERT_TRUE(
      Run(CommonRequests::RequestInfo<Info>("http://promo.test/list", R"({"a":1})", "sign",
                                            "abc123", [&](engine::WebRequest& request, Info info) {
                                              EXPECT_EQ(request.StatusCode(), 200);
                                              got = info.name;
                                            })));
  // The string starts empty, so this also proves that the callback ran.
  EXPECT_EQ(got, "bees");
  const auto requests = fake->Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, engine::HttpMethod::Post);
  EXPECT_EQ(requests[0].body, R"({"a":1})");
  EXPECT_EQ(*engine::FindHeader(requests[0].headers, "Content-Type"),
            "application/json;charset=utf-8");
  EXPECT_EQ(*engine::FindHeader(requests[0].headers, "sign"), "abc123");
  EXPECT_EQ(requests[0].maxRedirects, 1);
  EXPECT_EQ(requests[0].totalTimeoutSeconds, 5);
}

// Failed, empty and unreadable answers never reach the callback; each is logged as stated.
TEST_F(CommonRequestsTest, PostFailuresRunNoCallback) {
  struct Case {
    const char* name;
    engine::FakeHttpAnswer answer;
    bool reachable;
    const char* logged;  // "" : nothing at error level
  };
  // The unreachable case carries a valid record, so reachability alone can be what stops its
  // callback. The log text for status 500 joins the address, the status, its standard phrase and
  // the body.
  const std::vector<Case> cases = {
      {"status 500", Answer(500, "oops"), true,
       "http://promo.test/p  \n< 500  <- MOREGAME: 500 Internal Server Error oops"},
      {"empty body", Answer(200, ""), true, ""},
      {"not JSON", Answer(200, "<html>"), true, "http://promo.test/p\n-> "},
      {"wrong record", Answer(200, R"({"other": 1})"), true, "http://promo.test/p\n-> "},
      {"unreachable", Answer(200, R"({"name": "x"})"), false, "Internet not reachable!"},
  };
  for (const Case& c : cases) {
    // Lines of an earlier case would otherwise count towards this one's errors or satisfy its
    // Logged check.
    lines.clear();
    fake->Answer("http://promo.test/p", c.answer);
    engine::Reachability::Set(c.reachable ? engine::NetworkReach::ViaLocalNetwork
                                          : engine::NetworkReach::NotReachable);
    bool called = false;
    ASSERT_TRUE(
        Run(CommonRequests::RequestInfo<Info>("http://promo.test/p", "{}", "sign", "",
                                              [&](engine::WebRequest&, Info) { called = true; })))
        << c.name;
    EXPECT_FALSE(called) << c.name;
    int errors = 0;
    for (const auto& l : lines) errors += l.level == engine::LogLevel::Error;
    if (std::string(c.logged).empty()) {
      EXPECT_EQ(errors, 0) << c.name;
    } else {
      EXPECT_TRUE(Logged(c.logged)) << c.name;
    }
  }
}

// The GET and the blocking POST read records the same way.
TEST_F(CommonRequestsTest, GetAndBlockingPost) {
  fake->Answer("http://promo.test/g", Answer(200, R"({"name": "get"})"));
  fake->Answer("http://promo.test/s", Answer(200, R"({"name": "sync"})"));
  fake->Answer("http://promo.test/empty", Answer(200, ""));
  std::vector<std::string> got;
  ASSERT_TRUE(Run(CommonRequests::RequestInfo<Info>(
      "http://promo.test/g", std::function<void(Info)>([&](Info i) { got.push_back(i.name); }))));
  // Blocks instead of being stepped by Run, so its name lands between the results of the two
  // requests around it.
  CommonRequests::SyncRequestInfo<Info>("http://promo.test/s", "{}",
                                        [&](Info i) { got.push_back(i.name); });
  ASSERT_TRUE(Run(CommonRequests::RequestInfo<Info>(
      "http://promo.test/empty",
      std::function<void(Info)>([&](Info i) { got.push_back(i.name); }))));
  // Two names for three requests: the empty answer added nothing.
  EXPECT_EQ(got, (std::vector<std::string>{"get", "sync"}));
  EXPECT_TRUE(Logged("http://promo.test/s  \n{}\n->\n{\"name\": \"sync\"}"));
  EXPECT_TRUE(Logged("http://promo.test/empty  <- MOREGAME: response->"));
}

// Pictures reach the callback only when decoded and wider than 64 pixels.
TEST_F(CommonRequestsTest, ImageNeedsMoreThan64Pixels) {
  // 65 and 64 sit on either side of the limit: 65 is the smallest width that passes, 64 is
  // refused.
  fake->Answer("http://img.test/65.png", Answer(200, Png(65)));
  fake->Answer("http://img.test/64.png", Answer(200, Png(64)));
  fake->Answer("http://img.test/bad.png", Answer(200, "not a picture"));
  std::vector<std::string> got;
  auto record = [&](std::shared_ptr<engine::Texture> t, const std::string& url) {
    EXPECT_EQ(t->width(), 65);
    got.push_back(url);
  };
  // 404.png has no scripted answer, so the fake replies with 404; the empty address is reported in
  // the log and still lets Run finish.
  for (const char* url : {"http://img.test/65.png", "http://img.test/64.png",
                          "http://img.test/bad.png", "http://img.test/404.png", ""}) {
    ASSERT_TRUE(Run(CommonRequests::RequestImage(url, record))) << url;
  }
  EXPECT_EQ(got, (std::vector<std::string>{"http://img.test/65.png"}));
  EXPECT_TRUE(Logged("You are request a null/empty url of image!"));
  EXPECT_TRUE(Logged("http://img.test/404.png  \n< 404  <- MOREGAME: "));
}

// The downloader hands each picture to its own callback, or to none past the callback list.
TEST_F(CommonRequestsTest, ImageDownloaderServesTheQueue) {
  RegisterImageDownloaderTypes();
  fake->Answer("http://img.test/1.png", Answer(200, Png(8)));
  fake->Answer("http://img.test/2.png", Answer(200, Png(9)));
  ImageDownloader* d = ImageDownloader::Instance();
  int done = 0;
  std::vector<std::string> errors;
  d->OnDone.Subscribe([&](engine::WebRequest&, std::shared_ptr<engine::Texture>) { ++done; });
  d->OnError.Subscribe([&](engine::WebRequest&, const std::string& e) { errors.push_back(e); });
  int firstWidth = 0;
  // Callbacks pair with addresses by position: the single callback gets 1.png, width 8. The second
  // picture has no callback but still raises OnDone, and 3.png, which is not scripted, raises
  // OnError, giving 2 + 1 = 3 outcomes. Widths of 8 and 9 also show that RequestImage's limit of
  // 64 does not apply here.
  d->GetAll({"http://img.test/1.png", "http://img.test/2.png", "http://img.test/3.png"},
            {[&](std::shared_ptr<engine::Texture> t) { firstWidth = t->width(); }});
  ASSERT_TRUE(RunUntil([&] { return done + static_cast<int>(errors.size()) == 3; }));
  EXPECT_EQ(firstWidth, 8);
  EXPECT_EQ(done, 2);
  EXPECT_EQ(errors, (std::vector<std::string>{"404 Not Found"}));
  EXPECT_EQ(d->CurrentCount(), 0);
}

// No more than ten pictures are in flight at a time.
TEST_F(CommonRequestsTest, ImageDownloaderLimitsTransfers) {
  RegisterImageDownloaderTypes();
  engine::FakeHttpAnswer hang;
  // Transfers that never answer keep their slots, so the counts below cannot change through
  // completion.
  hang.hang = true;
  fake->SetFallback(hang);
  ImageDownloader* d = ImageDownloader::Instance();
  for (int i = 0; i < 14; ++i) d->GetOne("http://img.test/" + std::to_string(i), nullptr);
  Frames(30);
  // Of 14 requests, 10 hold a slot and 14 - 10 = 4 wait in the queue; the 30 frames before this
  // give a surplus start time to show up.
  EXPECT_EQ(d->CurrentCount(), ImageDownloader::MAX_REQUEST);
  EXPECT_EQ(d->QueuedCount(), 4u);
}

}  // namespace
}  // namespace mossbay
