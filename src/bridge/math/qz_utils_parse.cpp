#include "src/bridge/math/qz_utils_parse.h"

#include <charconv>
#include <cstddef>
#include <system_error>

namespace mossbay::QZUtils {

namespace {

constexpr std::string_view kSpace = " \t\n\v\f\r";

// The characters [begin, end) of `text`; empty when the range is empty or leaves the text (the
// commas of a malformed printout can make it so).
std::string_view Field(std::string_view text, std::size_t begin, std::size_t end) {
  if (begin >= end || end > text.size()) return {};
  return text.substr(begin, end - begin);
}

// A decimal float with optional surrounding white space and sign; 0 for anything else.
float ParseFloat(std::string_view field) {
  const std::size_t first = field.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return 0;
  field = field.substr(first, field.find_last_not_of(kSpace) - first + 1);
  // from_chars takes "-" but not "+".
  if (field.size() > 1 && field[0] == '+' && field[1] != '-') field.remove_prefix(1);
  float value = 0;
  const char* end = field.data() + field.size();
  const auto [ptr, ec] = std::from_chars(field.data(), end, value, std::chars_format::general);
  if (ec != std::errc() || ptr != end) return 0;
  return value;
}

// Position of the next comma at or after `from`, or the text's size when there is none.
std::size_t NextComma(std::string_view text, std::size_t from) {
  const std::size_t at = from < text.size() ? text.find(',', from) : std::string_view::npos;
  return at == std::string_view::npos ? text.size() : at;
}

}  // namespace

engine::Vec2 ParsePositionString(std::string_view text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos || comma == 0) return {0, 0};
  // The closing bracket is dropped whatever it is; a text ending at the comma has no y.
  const std::size_t last = text.size() - 1;
  return {ParseFloat(Field(text, 1, comma)), ParseFloat(Field(text, comma + 1, last))};
}

engine::Vec2 ParseVector2String(std::string_view text) {
  if (text.empty()) return {0, 0};
  const std::size_t last = text.size() - 1;
  const std::size_t comma = NextComma(text, 0);
  return {ParseFloat(Field(text, 1, comma)), ParseFloat(Field(text, comma + 2, last))};
}

engine::Vec3 ParseVector3String(std::string_view text) {
  if (text.empty()) return {0, 0, 0};
  const std::size_t last = text.size() - 1;
  const std::size_t first = NextComma(text, 0);
  const std::size_t second = NextComma(text, first + 1);
  return {ParseFloat(Field(text, 1, first)), ParseFloat(Field(text, first + 2, second)),
          ParseFloat(Field(text, second + 2, last))};
}

}  // namespace mossbay::QZUtils
