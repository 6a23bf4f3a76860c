#include "src/foundation/extensions/net_work_utils.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

namespace mossbay {
namespace {

// Every machine has at least the loopback interface, so an IPv4 address comes back, in the
// dotted text form.
TEST(NetWorkUtilsTest, AnswersAnAddressOfTheAskedFamily) {
  const std::optional<std::string> v4 = NetWorkUtils::GetIP(NetWorkUtils::ADDRESSFAM::IPv4);
  ASSERT_TRUE(v4);
  in_addr a4{};
  EXPECT_EQ(inet_pton(AF_INET, v4->c_str(), &a4), 1) << *v4;

  const std::optional<std::string> v6 = NetWorkUtils::GetIP(NetWorkUtils::ADDRESSFAM::IPv6);
  if (v6 && !v6->empty()) {
    in6_addr a6{};
    EXPECT_EQ(inet_pton(AF_INET6, v6->c_str(), &a6), 1) << *v6;
  }
}

}  // namespace
}  // namespace mossbay
