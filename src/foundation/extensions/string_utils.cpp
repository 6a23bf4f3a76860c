/*
 * Splits a text at a delimiter and converts each piece to a number, in source order. Splitting
 * keeps empty pieces and conversion rejects them, so an empty text or a trailing delimiter throws
 * std::invalid_argument instead of giving a shorter list. One bad piece discards the whole result.
 */
#include "src/foundation/extensions/string_utils.h"

#include <charconv>
#include <system_error>

#include "engine/core/log.h"

namespace mossbay {

namespace {

std::vector<std::string_view> Split(std::string_view str, char delimiter) {
  std::vector<std::string_view> pieces;
  for (std::size_t start = 0;;) {
    const std::size_t at = str.find(delimiter, start);
    // The pieces are views into the caller's text, not copies. "1,,2" gives "1", "" and "2".
    pieces.push_back(str.substr(start, at - start));
    if (at == std::string_view::npos) return pieces;
    start = at + 1;
  }
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The number part of a piece: surrounding blanks and one leading "+" are allowed, as in the
// scripts' usual number texts.
std::string_view NumberText(std::string_view piece) {
  while (!piece.empty() && IsBlank(piece.front())) piece.remove_prefix(1);
  while (!piece.empty() && IsBlank(piece.back())) piece.remove_suffix(1);
  // std::from_chars does not accept a leading "+", so "+5" becomes "5". "+-5", "++5" and a lone
  // "+" keep theirs and fail in Parse.
  if (piece.size() > 1 && piece.front() == '+' && piece[1] != '-' && piece[1] != '+')
    piece.remove_prefix(1);
  return piece;
}

template <class T>
T Parse(std::string_view piece) {
  const std::string_view text = NumberText(piece);
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that does not fit, so the end test rejects "12px", and
  // "1.5" as an integer. A value out of range, such as 2147483648 for int32, sets ec and throws
  // the same exception.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    throw std::invalid_argument("not a number: \"" + std::string(piece) + "\"");
  return value;
}

char FirstOf(std::string_view delimiter) {
  // Only the first character counts: ", " splits at the comma, and NumberText trims the blank left
  // on each piece.
  if (delimiter.empty()) throw std::invalid_argument("empty delimiter");
  return delimiter.front();
}

}  // namespace

std::vector<float> StringUtils::ToFloatArray(std::string_view str, char delimiter) {
  std::vector<float> out;
  for (std::string_view piece : Split(str, delimiter)) out.push_back(Parse<float>(piece));
  return out;
}

std::vector<float> StringUtils::ToFloatArray(std::string_view str, std::string_view delimiter) {
  return ToFloatArray(str, FirstOf(delimiter));
}

std::vector<std::int32_t> StringUtils::ToIntArray(std::string_view str, char delimiter) {
  std::vector<std::int32_t> out;
  for (std::string_view piece : Split(str, delimiter)) {
    // Logged before parsing, so the last piece in the log is the one that threw.
    engine::Log::Info("===>" + std::string(piece) + "    with " + std::string(1, delimiter));
    out.push_back(Parse<std::int32_t>(piece));
  }
  return out;
}

std::vector<std::int32_t> StringUtils::ToIntArray(std::string_view str,
                                                  std::string_view delimiter) {
  return ToIntArray(str, FirstOf(delimiter));
}

}  // namespace mossbay
