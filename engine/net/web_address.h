// Private: sorts a request address into a local file, an http(s) address or a refusal.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine::net_detail {

struct WebAddress {
  enum class Kind { File, Http, Refused };
  Kind kind = Kind::Refused;
  std::string scheme;          // lower case; may be empty when the address did not parse
  std::filesystem::path file;  // Kind::File: the absolute, percent-decoded path
  std::string error;           // Kind::Refused: why
};

// "file:///abs", "file:////abs" and "file://localhost/abs" name /abs; http and https go to the
// HTTP client; every other scheme is refused.
WebAddress ParseWebAddress(std::string_view url);

}  // namespace engine::net_detail
