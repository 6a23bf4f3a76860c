#include "tests/engine/net/curl_fixture.h"
#include "tests/engine/net/web_request_fixture.h"
#include "tests/support/test_http_server.h"

namespace engine {
namespace {

// WebRequest over the curl client as the default, against a loopback server.
class WebRequestLoopbackTest : public WebRequestFixture {
 protected:
  void SetUp() override {
    WebRequestFixture::SetUp();
    folder_.Write("data/a.json", "{\"ok\":true}");
    server_ = std::make_unique<testing_support::TestHttpServer>(folder_.path());
    ASSERT_TRUE(server_->Start());
    HttpClient::SetDefault(std::make_shared<CurlHttpClient>());
  }
  void TearDown() override {
    HttpClient::SetDefault(nullptr);
    server_.reset();
    WebRequestFixture::TearDown();
  }

  TempFolder folder_;
  std::unique_ptr<testing_support::TestHttpServer> server_;
};

// A file comes back with its status and headers; a missing one gives "<code> <reason>".
TEST_F(WebRequestLoopbackTest, GetsFilesAndStatusErrors) {
  struct Case {
    const char* path;
    int status;
    const char* error;
    const char* body;
  };
  const Case cases[] = {{"/data/a.json", 200, "", "{\"ok\":true}"},
                        {"/data/missing.json", 404, "404 Not Found", nullptr}};
  for (const Case& c : cases) {
    WebRequest request(server_->Url(c.path));
    ASSERT_TRUE(request.Send());
    ASSERT_TRUE(DoneWithin(request, 60)) << c.path;
    EXPECT_EQ(request.StatusCode(), c.status);
    EXPECT_EQ(request.Error(), c.error);
    if (c.body) {
      EXPECT_EQ(request.Text(), c.body);
    }
    if (c.status == 200) {
      EXPECT_TRUE(request.FindResponseHeader("last-modified"));
    }
  }
}

// A server that went away is a transport error with status 0.
TEST_F(WebRequestLoopbackTest, ClosedServerIsAnError) {
  std::string url = server_->Url("/data/a.json");
  server_.reset();
  WebRequest request(url);
  request.Send();
  ASSERT_TRUE(request.Wait(60));
  EXPECT_EQ(request.StatusCode(), 0);
  EXPECT_TRUE(request.HasError());
}

}  // namespace
}  // namespace engine
