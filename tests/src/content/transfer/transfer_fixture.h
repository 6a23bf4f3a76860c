// Content fixture with a scripted HTTP client as the process default (the previous one comes
// back afterwards) and a wall clock two hours ahead of UTC.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "engine/net/fake_http_client.h"
#include "engine/net/http_client.h"
#include "tests/src/content/core/content_fixture.h"

namespace testing_support {

class TransferTest : public ContentTest {
 public:
  static constexpr int kUtcOffsetMinutes = 120;

  void SetUp() override {
    ContentTest::SetUp();
    previous_ = engine::HttpClient::Default();
    fake = std::make_shared<engine::FakeHttpClient>();
    engine::HttpClient::SetDefault(fake);
    wallClock->Set(1'750'000'000'000, kUtcOffsetMinutes);
  }
  void TearDown() override {
    engine::HttpClient::SetDefault(previous_);
    fake.reset();
    ContentTest::TearDown();
  }

  // Makes `client` the default for the rest of the test.
  void Use(std::shared_ptr<engine::HttpClient> client) { engine::HttpClient::SetDefault(client); }

  // Runs frames until `done` holds; false after `seconds` of real time.
  bool RunUntil(const std::function<bool()>& done, double seconds = 10) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Frames(1);  // delivers log lines written on worker threads
    return true;
  }

  std::shared_ptr<engine::FakeHttpClient> fake;

 private:
  std::shared_ptr<engine::HttpClient> previous_;
};

}  // namespace testing_support
