// Private to the log window: its bounded list of waiting lines.
#pragma once

#include <string>
#include <vector>

namespace mossbay {
enum class LogType;
}

namespace mossbay::detail {

struct PendingLine {
  LogType type{};
  std::string message;     // raw, or already formatted when `formatted`
  std::string stackTrace;  // raw lines only
  bool formatted = false;
};

struct PendingLines {
  std::vector<PendingLine> slots;
  std::size_t head = 0;
  std::size_t count = 0;

  PendingLine& Push();
  const PendingLine& At(std::size_t i) const { return slots[(head + i) % slots.size()]; }
  void Clear();
};

PendingLines& Pending();

}  // namespace mossbay::detail
