// The lines waiting for the log window: a ring that keeps its strings, so that a logged line
// costs a copy into storage already there rather than allocations.
#include <algorithm>

#include "engine/core/engine.h"
#include "src/debug/console_log_pending.h"
#include "src/debug/console_log_window.h"

namespace mossbay::detail {

PendingLines& Pending() {
  return engine::StaticReset::Hold([] { return PendingLines{}; });
}

PendingLine& PendingLines::Push() {
  if (slots.size() < ConsoleLogWindow::kMaxPending && count == slots.size()) {
    slots.emplace_back();
  }
  std::size_t index;
  if (count == slots.size()) {  // full: the oldest goes
    index = head;
    head = (head + 1) % slots.size();
  } else {
    index = (head + count) % slots.size();
    ++count;
  }
  return slots[index];
}

void PendingLines::Clear() {
  head = 0;
  count = 0;
}

}  // namespace mossbay::detail
