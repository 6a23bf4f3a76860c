// Test fixture that owns a fresh engine world with manual clocks and a captured log.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "tests/support/log_capture.h"

namespace testing_support {

class EngineTest : public ::testing::Test {
 public:
  void SetUp() override {
    engine::StaticReset::RunAll();
    engine::Log::ResetForTests();
    log.Start();
    realClock = std::make_shared<engine::ManualRealClock>();
    wallClock = std::make_shared<engine::ManualWallClock>();
    engine::Time::SetRealClock(realClock);
    engine::Time::SetWallClock(wallClock);
    engine::Engine::Init();
  }
  void TearDown() override {
    engine::Engine::Shutdown();
    log.Stop();
    engine::StaticReset::RunAll();
    engine::Time::SetRealClock(nullptr);
    engine::Time::SetWallClock(nullptr);
  }

  // Runs n frames of `dt` seconds, advancing the real clock with them.
  void Frames(int n, float dt = 1.f / 60) {
    for (int i = 0; i < n; ++i) {
      realClock->Advance(dt);
      engine::Engine::Tick(dt);
    }
  }

  bool Logged(const std::string& fragment) const { return log.Contains(fragment); }
  int CountLogged(const std::string& fragment) const { return log.Count(fragment); }

  std::shared_ptr<engine::ManualRealClock> realClock;
  std::shared_ptr<engine::ManualWallClock> wallClock;
  LogCapture log{false};
  std::vector<engine::LogLine>& lines = log.lines;
};

}  // namespace testing_support
