// Local network address of the device. Touches no engine object; any thread.
#pragma once

#include <optional>
#include <string>

namespace mossbay {

class NetWorkUtils {
 public:
  enum class ADDRESSFAM { IPv4 = 0, IPv6 = 1 };

  // The text form of the last address of `family` over all interfaces, in the order the system
  // lists them; "" when there is none. None for IPv6 when the system has no IPv6 support.
  static std::optional<std::string> GetIP(ADDRESSFAM family);

 private:
  NetWorkUtils() = delete;
};

}  // namespace mossbay
