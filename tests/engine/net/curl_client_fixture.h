// A loopback server with a few files and routes, and a curl client pointed at it.
#pragma once

#include <algorithm>
#include <atomic>
#include <thread>

#include "tests/engine/net/curl_fixture.h"
#include "tests/support/test_http_server.h"

namespace engine {

class CurlClientTest : public ::testing::Test {
 protected:
  // 262144 bytes, well past the offsets at which the tests cut or stall the body.
  static constexpr std::size_t kBigSize = 256 * 1024;

  void SetUp() override {
    folder_.Write("a.txt", "hello over http");
    big_ = PatternBytes(kBigSize);
    folder_.Write("big.bin", big_);
    server_ = std::make_unique<testing_support::TestHttpServer>(folder_.path());
    // Method and X-Test go back as headers, which leaves the answer's body equal to the request's.
    auto echo = [](const httplib::Request& request, httplib::Response& response) {
      response.set_header("X-Echo-Method", request.method);
      response.set_header("X-Echo-Header", request.get_header_value("X-Test"));
      response.set_content(request.body, "text/plain");
    };
    server_->Get("/echo", echo);
    server_->Post("/echo", echo);
    // Holds the answer for ?s= seconds, counting the requests held at once.
    server_->Get("/hold", [this](const httplib::Request& request, httplib::Response& response) {
      // Raises maxInHold_ to now unless it is already as high. A failed exchange reloads seen, so
      // the loop ends once another thread has stored an equal or larger count.
      int now = ++inHold_;
      int seen = maxInHold_.load();
      while (now > seen && !maxInHold_.compare_exchange_weak(seen, now)) {
      }
      double seconds = request.has_param("s") ? std::stod(request.get_param_value("s")) : 0;
      std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
      --inHold_;
      response.set_content("held", "text/plain");
    });
    server_->Get("/slow-answer", [](const httplib::Request&, httplib::Response& response) {
      std::this_thread::sleep_for(std::chrono::seconds(3));
      response.set_content("late", "text/plain");
    });
    auto redirect = [](const char* to) {
      // Keeps the pointer, not a copy of the text, so pass string literals.
      return [to](const httplib::Request&, httplib::Response& response) {
        response.set_redirect(to, 302);
      };
    };
    server_->Get("/to-ftp", redirect("ftp://127.0.0.1:1/x"));
    server_->Get("/to-file", redirect("file:///etc/passwd"));
    server_->Get("/loop", redirect("/loop"));
    server_->Get("/to-a", redirect("/a.txt"));
    // A failure here is fatal in SetUp, so the test body does not run.
    ASSERT_TRUE(server_->Start());
  }
  void TearDown() override {
    // The client goes first, so its transfers end while the server still exists. Tests that
    // already reset either one are fine, as a second reset does nothing.
    client_.reset();
    server_.reset();
  }

  // Creates the client on the first call; settings passed to later calls are ignored. Run calls
  // this without settings, so a test that needs its own must call Client(settings) before its
  // first Run.
  CurlHttpClient& Client(CurlHttpClientSettings settings = {}) {
    if (!client_) client_ = std::make_unique<CurlHttpClient>(std::move(settings));
    return *client_;
  }
  Fetched Run(HttpRequest request, bool stream = false) {
    return Fetch(Client(), std::move(request), stream).Wait();
  }
  std::string Url(const std::string& path) const { return server_->Url(path); }

  TempFolder folder_;
  std::string big_;
  std::unique_ptr<testing_support::TestHttpServer> server_;
  std::unique_ptr<CurlHttpClient> client_;
  std::atomic<int> inHold_{0};
  std::atomic<int> maxInHold_{0};
};

}  // namespace engine
