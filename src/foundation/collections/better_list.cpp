/*
 * Builds one error line from an argument's name, its value and the limit it broke, then logs it
 * for BetterList.InsertRange.
 */
#include "src/foundation/collections/better_list.h"

#include <string>

#include "engine/core/log.h"

namespace mossbay::better_list_detail {

void ReportRangeError(std::string_view what, std::int64_t value, std::int64_t limit) {
  std::string line = "BetterList.InsertRange: ";
  line += what;
  line += " " + std::to_string(value) + " is out of range (limit " + std::to_string(limit) + ")";
  engine::Log::Error(line);
}

}  // namespace mossbay::better_list_detail
