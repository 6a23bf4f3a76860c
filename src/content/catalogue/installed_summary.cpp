#include "src/content/catalogue/installed_summary.h"

#include "engine/core/engine.h"

namespace mossbay {

namespace {

std::shared_ptr<SummaryModel>& Slot() {
  static std::shared_ptr<SummaryModel> slot;
  static const bool registered = [] {
    engine::StaticReset::Register(&slot, [] { slot.reset(); });
    return true;
  }();
  (void)registered;
  return slot;
}

}  // namespace

std::shared_ptr<SummaryModel> InstalledSummary::Get() {
  return Slot();
}

void InstalledSummary::Set(std::shared_ptr<SummaryModel> summary) {
  Slot() = std::move(summary);
}

}  // namespace mossbay
