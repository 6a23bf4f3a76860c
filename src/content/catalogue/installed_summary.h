// The catalogue summary the app runs on. The game manager forwards its SummaryInfo here so the
// content layer below it (package addresses, downloads, pictures) can read it. Main thread.
#pragma once

#include <memory>

#include "src/content/catalogue/summary_model.h"

namespace mossbay {

class InstalledSummary {
 public:
  // The installed record, or null before any summary was installed.
  static std::shared_ptr<SummaryModel> Get();
  // Replaces it; null clears it. Cleared between tests by the engine's static reset.
  static void Set(std::shared_ptr<SummaryModel> summary);

 private:
  InstalledSummary() = delete;
};

}  // namespace mossbay
