/*
 * Keeps one shared summary pointer in a static-reset slot; Get hands out a copy, so a record Set
 * later replaces stays alive for its holders.
 */
#include "src/content/catalogue/installed_summary.h"

#include "engine/core/engine.h"

namespace mossbay {

namespace {

std::shared_ptr<SummaryModel>& Slot() {
  return engine::StaticReset::Hold([] { return std::shared_ptr<SummaryModel>{}; });
}

}  // namespace

std::shared_ptr<SummaryModel> InstalledSummary::Get() {
  return Slot();
}

void InstalledSummary::Set(std::shared_ptr<SummaryModel> summary) {
  Slot() = std::move(summary);
}

}  // namespace mossbay
