// Collects the log lines written while it listens and keeps them off stderr.
#pragma once

#include <string>
#include <vector>

#include "engine/core/log.h"

namespace testing_support {

class LogCapture {
 public:
  // Fixtures that reset the log in SetUp start listening after the reset.
  explicit LogCapture(bool listen = true) {
    if (listen) Start();
  }
  ~LogCapture() { Stop(); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  void Start() {
    Stop();
    engine::Log::SetStderrSink(false);
    id_ = engine::Log::Subscribe([this](const engine::LogLine& l) { lines.push_back(l); });
  }
  void Stop() {
    if (id_ == 0) return;
    engine::Log::Unsubscribe(id_);
    engine::Log::SetStderrSink(true);
    id_ = 0;
  }

  int Count(const std::string& fragment) const {
    int n = 0;
    for (const auto& l : lines) {
      if (l.text.find(fragment) != std::string::npos) ++n;
    }
    return n;
  }
  bool Contains(const std::string& fragment) const { return Count(fragment) > 0; }

  std::vector<engine::LogLine> lines;

 private:
  engine::Log::SubscriberId id_ = 0;
};

}  // namespace testing_support
