/*
 * Turns an event's fields into the text that is posted and signed. ConfigurationVersion and
 * NumberText prepare values for BuildEnvelope, whose result must reach SignOf and the post
 * unchanged, since the sign covers its exact bytes. Nothing here keeps state between calls.
 */
#include "src/services/analytics/brindlewick_envelope.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "src/foundation/core/text_case.h"
#include "src/foundation/crypt/crypt_utils.h"

namespace mossbay::analytics {

namespace {

// Any number of up to 18 digits fits in 64 bits, so std::stoll in BuildEnvelope cannot throw for a
// text accepted here.
bool AllDigits(std::string_view s) {
  return !s.empty() && s.size() <= 18 &&
         std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string BuildEnvelope(const EnvelopeFields& f) {
  // ordered_json writes keys in insertion order, so moving these assignments changes the text and
  // with it the sign.
  nlohmann::ordered_json event;
  event["action"] = f.action;
  event["level"] = f.level;
  event["time"] = std::to_string(f.unixSeconds);
  for (std::size_t i = 0; i < f.values.size(); ++i) {
    event["v" + std::to_string(i + 1)] = f.values[i];
  }
  nlohmann::ordered_json envelope;
  envelope["app"] = f.appId;
  envelope["client"] = "Android";
  envelope["uid"] = f.uid;
  envelope["ver"] = f.version;
  // A bare number as the collector expects; a version that is not all digits stays a string
  // rather than breaking the envelope.
  if (AllDigits(f.confVersion)) {
    envelope["confVersion"] = std::stoll(f.confVersion);
  } else {
    envelope["confVersion"] = f.confVersion;
  }
  envelope["fbid"] = nullptr;
  envelope["events"] = nlohmann::ordered_json::array({event});
  // With the replace handler invalid UTF-8 becomes U+FFFD; the default handler would throw.
  return envelope.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string ConfigurationVersion(std::string_view version, std::string_view abDigit) {
  std::string digits;
  for (char c : version) {
    if (c != '.') digits += c;
  }
  if (digits.size() >= 4) return digits;
  while (digits.size() < 3) digits += '0';
  return digits + std::string(abDigit);
}

std::string SignOf(std::string_view body, std::string_view key) {
  std::string text(body);
  text += key;
  return AsciiLower(CryptUtils::Md5(text));
}

std::int64_t RoundedUnixSeconds(std::int64_t unixMillis) {
  std::int64_t seconds = unixMillis / 1000;
  std::int64_t rest = unixMillis % 1000;
  // Division truncates toward zero, so a negative remainder is moved into 0 to 999: -1500 becomes
  // -2 and 500. A tie then goes to the even second: 1500 gives 2, and so does 2500.
  if (rest < 0) {
    rest += 1000;
    seconds -= 1;
  }
  if (rest > 500 || (rest == 500 && seconds % 2 != 0)) ++seconds;
  return seconds;
}

std::string TextureFormatRuns(std::vector<int> formats) {
  // Runs are found by comparing neighbours, which needs sorted values without duplicates: {3, 1,
  // 2, 2} gives "1-3".
  std::sort(formats.begin(), formats.end());
  formats.erase(std::unique(formats.begin(), formats.end()), formats.end());
  std::string out;
  char buf[32];
  for (std::size_t i = 0; i < formats.size();) {
    std::size_t j = i + 1;
    while (j < formats.size() && formats[j] == formats[j - 1] + 1) ++j;
    if (!out.empty()) out += '|';
    std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(formats[i]));
    out += buf;
    if (j - i > 1) {
      std::snprintf(buf, sizeof buf, "-%X", static_cast<unsigned>(j - i));
      out += buf;
    }
    i = j;
  }
  return out;
}

std::string NumberText(double value) {
  // Below 9e15 a double holds whole numbers exactly, and the cast to 64 bits cannot overflow.
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9e15) {
    return std::to_string(static_cast<std::int64_t>(value));
  }
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  if (ec != std::errc()) return "0";
  return std::string(buf, end);
}

}  // namespace mossbay::analytics
