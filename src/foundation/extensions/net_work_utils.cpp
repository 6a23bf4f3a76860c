/*
 * Walks the system's interface list for the last address of the wanted family, after probing IPv6
 * support by opening a socket.
 */
#include "src/foundation/extensions/net_work_utils.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace mossbay {

namespace {

bool SystemSupportsIPv6() {
  // Any failure reads as no support, even one caused by a lack of free descriptors.
  const int fd = ::socket(AF_INET6, SOCK_DGRAM, 0);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace

std::optional<std::string> NetWorkUtils::GetIP(ADDRESSFAM family) {
  if (family == ADDRESSFAM::IPv6 && !SystemSupportsIPv6()) return std::nullopt;
  const int wanted = family == ADDRESSFAM::IPv6 ? AF_INET6 : AF_INET;

  ifaddrs* list = nullptr;
  // A failed listing gives "", the same as no matching address; nullopt is kept for missing IPv6
  // support.
  if (::getifaddrs(&list) != 0) return std::string();
  std::string last;
  for (const ifaddrs* a = list; a; a = a->ifa_next) {
    // An interface without an address has a null ifa_addr, so that is tested before the family.
    if (!a->ifa_addr || a->ifa_addr->sa_family != wanted) continue;
    char text[INET6_ADDRSTRLEN] = {};
    const void* raw = wanted == AF_INET6
                          ? static_cast<const void*>(
                                &reinterpret_cast<const sockaddr_in6*>(a->ifa_addr)->sin6_addr)
                          : static_cast<const void*>(
                                &reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr);
    if (::inet_ntop(wanted, raw, text, sizeof text)) last = text;
  }
  ::freeifaddrs(list);
  return last;
}

}  // namespace mossbay
