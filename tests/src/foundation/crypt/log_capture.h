// Collects the log lines written while it lives and keeps them off stderr.
#pragma once

#include <string>
#include <vector>

#include "engine/core/log.h"

// Subscribes to the engine log on construction and unsubscribes on destruction; the callback
// stores text through this, so the object must stay where it was built.
class LogCapture {
 public:
  LogCapture() {
    engine::Log::SetStderrSink(false);
    id_ = engine::Log::Subscribe([this](const engine::LogLine& l) { lines_.push_back(l.text); });
  }
  ~LogCapture() {
    engine::Log::Unsubscribe(id_);
    engine::Log::SetStderrSink(true);
  }
  // Case-sensitive search within single lines; text split over two lines is not found.
  bool Contains(const std::string& fragment) const {
    for (const auto& l : lines_) {
      if (l.find(fragment) != std::string::npos) return true;
    }
    return false;
  }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  engine::Log::SubscriberId id_ = 0;
  std::vector<std::string> lines_;
};
