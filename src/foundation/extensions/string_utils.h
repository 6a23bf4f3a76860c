// Number arrays from delimited texts, for the scripts. Numbers are read in the "C" format
// whatever the device's locale. Touches no engine object (ToIntArray only logs).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace mossbay {

class StringUtils {
 public:
  // Splits at every `delimiter` and parses each piece as a float. Throws std::invalid_argument
  // on an empty or malformed piece (and on an empty delimiter text).
  static std::vector<float> ToFloatArray(std::string_view str, char delimiter);
  // Uses the delimiter text's first character.
  static std::vector<float> ToFloatArray(std::string_view str, std::string_view delimiter);

  // The same with 32-bit integers; logs "===>" + piece + "    with " + delimiter per piece
  // before parsing it. Also throws on a number outside the 32-bit range.
  static std::vector<std::int32_t> ToIntArray(std::string_view str, char delimiter);
  static std::vector<std::int32_t> ToIntArray(std::string_view str, std::string_view delimiter);

 private:
  StringUtils() = delete;
};

}  // namespace mossbay
