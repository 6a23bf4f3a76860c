/*
 * Extracts digit runs, separated fields and vectors from UTF-8 text. ForEachChar supplies each
 * character as a code point with its bytes, so the digit and bracket tests work on code points
 * while the original bytes are copied out. The digit functions share DigitRuns. The vector
 * functions share ParseVector, which has VectorParts strip and split the text and ParseFloat read
 * each part. Text that does not fit gives an empty result, not an exception.
 */
#include "src/scripting/utils/game_utils_text.h"

#include <unicode/uchar.h>

#include <charconv>
#include <cmath>
#include <system_error>

#include "src/scripting/utils/utf8_chars.h"

namespace mossbay::GameUtils {

namespace {

using game_utils_detail::ForEachChar;

std::vector<std::string> DigitRuns(std::string_view str) {
  std::vector<std::string> runs;
  bool inRun = false;
  ForEachChar(str, [&](UChar32 c, std::string_view bytes) {
    // A negative c is no code point, so it is kept from u_isdigit and ends the run like any other
    // non-digit. "a12_03" gives "12" and "03", with the leading zero kept.
    if (c >= 0 && u_isdigit(c)) {
      if (!inRun) runs.emplace_back();
      runs.back().append(bytes);
      inRun = true;
    } else {
      inRun = false;
    }
  });
  return runs;
}

constexpr std::string_view kSpace = " \t\n\v\f\r";

// A finite decimal number with optional white space around it and an optional sign.
std::optional<float> ParseFloat(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return std::nullopt;
  // The first search found a character, so the last one cannot fail: " 1.5 " has first 1 and last
  // 3, a length of 3.
  text = text.substr(first, text.find_last_not_of(kSpace) - first + 1);
  // from_chars takes "-" but not "+".
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
  float value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
  // The whole text must be used up, so "1.5f" fails. from_chars also accepts "inf" and "nan",
  // which isfinite turns away, and "+-2" fails because its plus was left in place.
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The parts of `text` between commas once every bracket is removed.
std::vector<std::string> VectorParts(std::string_view text) {
  std::string bare;
  bare.reserve(text.size());
  ForEachChar(text, [&](UChar32 c, std::string_view bytes) {
    // Brackets go wherever they stand, so unbalanced or nested ones do no harm to the parse.
    if (c != '(' && c != ')' && c != 0xFF08 && c != 0xFF09) bare.append(bytes);
  });
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at = bare.find(','); at != std::string::npos; at = bare.find(',', start)) {
    parts.push_back(bare.substr(start, at - start));
    start = at + 1;
  }
  // The rest is added even when empty: "1,2," gives a third part "", which ParseFloat then
  // rejects.
  parts.push_back(bare.substr(start));
  return parts;
}

// The first n parts as numbers, or none.
template <int N>
std::optional<glm::vec<N, float>> ParseVector(std::string_view text) {
  const std::vector<std::string> parts = VectorParts(text);
  // Surplus parts are ignored and not even parsed: "1,2,x" is a valid 2D vector.
  if (parts.size() < static_cast<std::size_t>(N)) return std::nullopt;
  glm::vec<N, float> v{0};
  for (int k = 0; k < N; ++k) {
    const std::optional<float> f = ParseFloat(parts[static_cast<std::size_t>(k)]);
    if (!f) return std::nullopt;
    v[k] = *f;
  }
  return v;
}

}  // namespace

void GetStringNumber(std::string_view str, std::vector<std::string>& list) {
  // The runs are complete before list is replaced, so str may view one of list's own strings.
  list = DigitRuns(str);
}

std::string GetStringFristNumber(std::string_view str) {
  return GetStringNumber(str, 0, true);
}

std::string GetStringLastNumber(std::string_view str) {
  return GetStringNumber(str, 0, false);
}

std::string GetStringNumber(std::string_view str, int index, bool positive) {
  const std::vector<std::string> runs = DigitRuns(str);
  // This also covers text without digits, where the subtraction below would wrap around. For
  // "a1b22c333" index 0 gives "1" from the front and "333" from the back.
  if (index < 0 || static_cast<std::size_t>(index) >= runs.size()) return {};
  const auto k = static_cast<std::size_t>(index);
  return positive ? runs[k] : runs[runs.size() - 1 - k];
}

void DisassembleString(std::string_view str, std::vector<std::string>& list,
                       std::string_view separator) {
  if (str.empty() || separator.empty()) return;
  int separatorChars = 0;
  game_utils_detail::FirstChar(separator, separatorChars);
  std::vector<std::string> fields(1);
  if (separatorChars != 1) {
    fields.back() = std::string(str);
  } else {
    ForEachChar(str, [&](UChar32, std::string_view bytes) {
      // Comparing bytes lets a separator of several bytes match, as long as it is one character.
      if (bytes == separator) {
        fields.emplace_back();
      } else {
        fields.back().append(bytes);
      }
    });
  }
  // A leading or trailing separator opens or closes no empty field.
  std::size_t begin = 0, end = fields.size();
  // A lone field is never trimmed. "," makes two empty fields and appends nothing, while ",,"
  // makes three and appends the middle one.
  if (fields.size() > 1) {
    if (fields.front().empty()) begin = 1;
    if (fields.back().empty()) end = fields.size() - 1;
  }
  for (std::size_t k = begin; k < end; ++k) list.push_back(std::move(fields[k]));
}

std::optional<engine::Vec3> String2Vector3(std::string_view vector3Str) {
  return ParseVector<3>(vector3Str);
}

std::optional<engine::Vec2> String2Vector2(std::string_view vector2Str) {
  return ParseVector<2>(vector2Str);
}

}  // namespace mossbay::GameUtils
