#include "src/services/analytics/server_clock.h"

#include <gtest/gtest.h>

#include "tests/src/services/services_fixture.h"

namespace mossbay {
namespace {

TEST(ServerClockParse, OnlyWholeUnixSecondsAreATime) {
  struct Case {
    const char* body;
    std::optional<std::int64_t> expected;
  } cases[] = {
      {"5000", 5000},
      {" 5000\r\n", 5000},
      {"4102444800", 4102444800},  // 2100, past the 32-bit end
      {"", std::nullopt},
      {"abc", std::nullopt},
      {"12a", std::nullopt},
      {"-5", std::nullopt},
      {"+5", std::nullopt},
      {"0", std::nullopt},
      {"1.5", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"<html>500</html>", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ServerClock::ParseServerTime(c.body), c.expected) << c.body;
}

class ServerClockTest : public testing_support::ServicesTest {
 public:
  std::string One() const { return std::string(kServer) + "/one/tm"; }
  std::string Two() const { return std::string(kServer) + "/two/tm"; }
};

// One server answers an error status (not a time), the other a time: the clock takes it,
// advanced by real time from the reply.
TEST_F(ServerClockTest, ErrorStatusFallsBackAndTheReplyAdvancesOnRealTime) {
  engine::FakeHttpAnswer error;
  error.statusCode = 500;
  error.body = "123";
  engine::FakeHttpAnswer good;
  good.body = "5000";
  fake->Answer(One(), error);
  fake->Answer(Two(), good);
  realClock->Set(0.4);
  ServerClock::Instance();
  ASSERT_TRUE(RunUntil([] { return ServerClock::serverTime() != 0; }));
  EXPECT_EQ(ServerClock::serverTime(), 5000);
  const double reply = ServerClock::startupTime();
  realClock->Set(reply + 9.6);
  EXPECT_EQ(ServerClock::GetServerTimeNow(), 5009);
  EXPECT_EQ(ServerClock::GetServerDateTimeNow(), 5'009'000);
}

// Both servers failing leave the device's UTC time, logged once.
TEST_F(ServerClockTest, BothFailingKeepDeviceTime) {
  wallClock->Set(30'000, 120);
  ServerClock::Instance();
  ASSERT_TRUE(RunUntil([&] { return Logged("Failed To Get Server Time."); }));
  Frames(5);
  EXPECT_EQ(CountLogged("Failed To Get Server Time."), 1);
  EXPECT_EQ(fake->Requests().size(), 2u);
  EXPECT_EQ(ServerClock::GetServerTimeNow(), 30);
}

}  // namespace
}  // namespace mossbay
