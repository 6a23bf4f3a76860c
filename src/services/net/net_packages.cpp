/*
 * Strict conversions of received text: number and flag parses that give a value only when the
 * whole text fits the type, and the default step from JSON text to a package's own reader.
 */
#include "src/services/net/net_packages.h"

#include <charconv>
#include <limits>

namespace mossbay {

namespace {

// Succeeds only when the number runs to the very end of the text and fits T: as a byte, "255"
// gives 255, while "256", "12x", " 12" and empty text give none.
template <class T>
std::optional<T> Parse(std::string_view text) {
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

bool INetPackage::SerializeFromJson(std::string_view text) {
  // With exceptions turned off, malformed text comes back as a discarded value instead of a throw.
  nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
  if (value.is_discarded()) return false;
  SerializeFromJson(value);
  return true;
}

std::optional<double> StringConvertPackege::To_double(std::string_view text) {
  return Parse<double>(text);
}
std::optional<float> StringConvertPackege::To_float(std::string_view text) {
  return Parse<float>(text);
}
std::optional<bool> StringConvertPackege::To_bool(std::string_view text) {
  if (text == "true" || text == "True" || text == "TRUE") return true;
  if (text == "false" || text == "False" || text == "FALSE") return false;
  return std::nullopt;
}
std::optional<std::uint8_t> StringConvertPackege::To_byte(std::string_view text) {
  return Parse<std::uint8_t>(text);
}
std::optional<std::int64_t> StringConvertPackege::To_long(std::string_view text) {
  return Parse<std::int64_t>(text);
}
std::optional<std::int32_t> StringConvertPackege::To_int(std::string_view text) {
  return Parse<std::int32_t>(text);
}

}  // namespace mossbay
