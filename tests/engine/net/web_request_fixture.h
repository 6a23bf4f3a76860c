// Shared set-up for the web request tests: a clean log, no default client, and a frame end that
// can be run by hand.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/frame_hooks.h"
#include "engine/core/log.h"
#include "engine/net/http_client.h"
#include "engine/net/web_request.h"
#include "tests/support/log_capture.h"

namespace engine {

class WebRequestFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::ResetForTests();
    Log::BindMainThread();
    log_.Start();
    HttpClient::SetDefault(nullptr);
  }
  void TearDown() override {
    HttpClient::SetDefault(nullptr);
    log_.Stop();
  }

  static void EndFrame() { FrameHooks::Run(FramePhase::EndOfFrame); }

  // Runs frame ends until the request is done; false when it is not within `seconds`.
  static bool DoneWithin(const WebRequest& request, double seconds = 5) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      EndFrame();
      if (request.IsDone()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  testing_support::LogCapture log_{false};
  std::vector<LogLine>& lines_ = log_.lines;
};

}  // namespace engine
