// HTTP dates ("Sun, 06 Nov 1994 08:49:37 GMT") to and from Unix seconds.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

// The preferred HTTP form of `unixSeconds`, in UTC; independent of the locale.
std::string FormatHttpDate(std::int64_t unixSeconds);

// Unix seconds of an HTTP date in any of its three forms; -1 when it cannot be read.
std::int64_t ParseHttpDate(const std::string& text);

}  // namespace engine
