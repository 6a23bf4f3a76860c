// Test fixture that owns a fresh engine world with manual clocks and a captured log.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace testing_support {

class EngineTest : public ::testing::Test {
 public:
  void SetUp() override {
    engine::StaticReset::RunAll();
    engine::Log::ResetForTests();
    engine::Log::SetStderrSink(false);
    realClock = std::make_shared<engine::ManualRealClock>();
    wallClock = std::make_shared<engine::ManualWallClock>();
    engine::Time::SetRealClock(realClock);
    engine::Time::SetWallClock(wallClock);
    engine::Engine::Init();
    logId = engine::Log::Subscribe([this](const engine::LogLine& l) { lines.push_back(l); });
  }
  void TearDown() override {
    engine::Engine::Shutdown();
    engine::Log::Unsubscribe(logId);
    engine::Log::SetStderrSink(true);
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

  bool Logged(const std::string& fragment) const {
    for (const auto& l : lines) {
      if (l.text.find(fragment) != std::string::npos) return true;
    }
    return false;
  }
  int CountLogged(const std::string& fragment) const {
    int n = 0;
    for (const auto& l : lines) {
      if (l.text.find(fragment) != std::string::npos) ++n;
    }
    return n;
  }

  std::shared_ptr<engine::ManualRealClock> realClock;
  std::shared_ptr<engine::ManualWallClock> wallClock;
  std::vector<engine::LogLine> lines;
  engine::Log::SubscriberId logId = 0;
};

}  // namespace testing_support
