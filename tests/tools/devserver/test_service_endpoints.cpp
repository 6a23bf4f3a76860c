// The dev server's online-service answers: signed analytics events and reports are stored in
// the events file, wrongly signed ones refused with 400; the clock answers Unix seconds.
#include <gtest/gtest.h>
#include <httplib.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "src/foundation/core/text_case.h"
#include "src/foundation/crypt/crypt_utils.h"
#include "tools/devserver/dev_server.h"

namespace mossbay::devserver {
namespace {

// Runs the server inside the test process on its own thread, so the tests can post over HTTP and
// then read the stored events directly through services(). Each test gets a new folder and events
// file, which lets the counts of stored events start from zero.
class ServiceEndpointsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "mossbay-svc-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    base_ = pattern;
    std::filesystem::create_directories(base_ / "tree");
    std::ofstream(base_ / "tree" / "promote_icons.json") << R"({"act":1,"msg":"","data":{}})";
    // "k3y" is the key the event tests append to the body before hashing. The events file sits
    // beside the served tree, not in it, and goes away with base_.
    server_ =
        std::make_unique<DevServer>(base_ / "tree", ServiceOptions{"k3y", base_ / "events.db"});
    // Binding comes before the thread starts, so the port is known, and a failure is seen, before
    // a client is built for it.
    port_ = server_->Bind(0);
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_->Serve(); });
    client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
  }
  void TearDown() override {
    // Stop has to come first: join waits for Serve to return. The folder is removed only once the
    // serving thread has ended.
    server_->Stop();
    thread_.join();
    std::error_code ec;
    std::filesystem::remove_all(base_, ec);
  }
  httplib::Result Post(const std::string& path, const std::string& body, const std::string& sign) {
    return client_->Post(path, httplib::Headers{{"sign", sign}}, body, "application/json");
  }

  std::filesystem::path base_;
  std::unique_ptr<DevServer> server_;
  std::thread thread_;
  std::unique_ptr<httplib::Client> client_;
  int port_ = -1;
};

TEST_F(ServiceEndpointsTest, SignedEventsAreStoredOthersRefused) {
  const std::string body =
      R"({"app":"a","client":"Android","uid":"u","ver":"1","confVersion":1000,"fbid":null,)"
      R"("events":[{"action":"login","level":0,"time":"1"}]})";
  // An event signature is the lower-case MD5 of the body with the key appended.
  const std::string sign = AsciiLower(CryptUtils::Md5(body + "k3y"));
  auto ok = Post("/track.do", body, sign);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->status, 200);
  // Well formed but made with another key, so only the comparison of the signature can refuse it.
  auto badSign = Post("/track.do", body, AsciiLower(CryptUtils::Md5(body + "other")));
  ASSERT_TRUE(badSign);
  EXPECT_EQ(badSign->status, 400);
  // Cut-off JSON with a correct signature: the 400 must come from reading the body, not from the
  // signature.
  const std::string notJson = "{\"events\":";
  auto broken = Post("/track.do", notJson, AsciiLower(CryptUtils::Md5(notJson + "k3y")));
  ASSERT_TRUE(broken);
  EXPECT_EQ(broken->status, 400);
  const std::vector<StoredEvent> stored = server_->services().Stored();
  // Three posts, one stored: the refused ones leave nothing behind.
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].kind, "event");
  EXPECT_EQ(stored[0].action, "login");
  EXPECT_EQ(stored[0].body, body);
}

// Reports are signed with their appId over the body's ASCII form (non-ASCII as "?").
TEST_F(ServiceEndpointsTest, ReportsAreCheckedWithTheirAppId) {
  const std::string body = R"({"appId":"com.mossbay.kids","actionType":"show","appName":"蜜蜂"})";
  const std::string sign =
      AsciiLower(CryptUtils::Md5(body + "com.mossbay.kids", CryptUtils::TextEncoding::Ascii));
  auto ok = Post("/v2/promo", body, sign);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->status, 200);
  // Same body and appId, but hashed without the ASCII form. The two signatures differ only because
  // appName holds non-ASCII text; a plain ASCII body would not tell them apart.
  auto bad = Post("/v2/promo", body, AsciiLower(CryptUtils::Md5(body + "com.mossbay.kids")));
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->status, 400);
  ASSERT_EQ(server_->services().Stored().size(), 1u);
  EXPECT_EQ(server_->services().Stored()[0].action, "show");
}

TEST_F(ServiceEndpointsTest, ClockAndCatalogueAnswer) {
  auto tm = client_->Get("/tm");
  ASSERT_TRUE(tm);
  EXPECT_EQ(tm->status, 200);
  // A lower bound only, which rules out a zero or a clock that was never set.
  EXPECT_GT(std::stoll(tm->body), 1'700'000'000);
  // The expected body is the text SetUp wrote to promote_icons.json, so the answer comes from the
  // served tree.
  auto list = client_->Post("/promote_app/more/icon_info/v1", "{}", "application/json");
  ASSERT_TRUE(list);
  EXPECT_EQ(list->body, R"({"act":1,"msg":"","data":{}})");
}

}  // namespace
}  // namespace mossbay::devserver
