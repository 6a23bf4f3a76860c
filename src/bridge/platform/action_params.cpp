/*
 * Guards what goes into action parameters: one function joins fields and gives up on the first
 * that contains the separator, the other accepts a link by its scheme alone.
 */
#include "src/bridge/platform/action_params.h"

#include <algorithm>
#include <array>

#include "engine/core/log.h"
#include "src/foundation/core/text_case.h"

namespace mossbay::bridge_detail {

std::optional<std::string> JoinParamFields(std::string_view operation, std::string_view sep,
                                           std::initializer_list<std::string_view> fields) {
  std::string out;
  bool first = true;
  for (std::string_view field : fields) {
    if (field.find(sep) != std::string_view::npos) {
      std::string line(operation);
      line += ": refused a value holding the separator \"";
      line += sep;
      line += "\"";
      engine::Log::Warning(line);
      return std::nullopt;
    }
    // The flag, not an empty out, decides on the separator, so an empty first field keeps its
    // place: "" and "b" with "|" give "|b".
    if (!first) out += sep;
    out += field;
    first = false;
  }
  return out;
}

bool IsAllowedLinkScheme(std::string_view url) {
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos) return false;
  // Lower-cased and compared whole, so "HTTPS:" passes and " https:" does not.
  const std::string scheme = AsciiLower(url.substr(0, colon));
  constexpr std::array<std::string_view, 3> kAllowed = {"http", "https", "market"};
  return std::find(kAllowed.begin(), kAllowed.end(), scheme) != kAllowed.end();
}

}  // namespace mossbay::bridge_detail
