/*
 * Asks one randomly chosen time server at Init and, if that gives no usable time, the other one
 * once. A good reply stores two values together, the server's time and the local real-time reading
 * at that moment, and later calls add the real time passed since then. Zero in either value means
 * no reply, and the device clock is used instead.
 */
#include "src/services/analytics/server_clock.h"

#include <charconv>
#include <memory>
#include <random>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/net/web_request.h"
#include "src/foundation/extensions/g.h"

namespace mossbay {

namespace {

struct ClockState {
  bool firstTry = true;
  double startupTime = 0;
  std::int64_t serverTime = 0;
};

ClockState& Clock() {
  return engine::StaticReset::Hold([] { return ClockState{}; });
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

std::string ServerClock::timeServer1() {
  return G::TIME_SERVER_1();
}
std::string ServerClock::timeServer2() {
  return G::TIME_SERVER_2();
}
bool ServerClock::firstTimeServerTry() {
  return Clock().firstTry;
}
std::int64_t ServerClock::serverTime() {
  return Clock().serverTime;
}
double ServerClock::startupTime() {
  return Clock().startupTime;
}

// Digits must fill the whole trimmed body: " 1700000000\n" reads as 1700000000, while "17e8" and
// "12 34" give nothing.
std::optional<std::int64_t> ServerClock::ParseServerTime(std::string_view body) {
  while (!body.empty() && IsSpace(body.front())) body.remove_prefix(1);
  while (!body.empty() && IsSpace(body.back())) body.remove_suffix(1);
  // A leading minus would be accepted by from_chars, so the first character is checked here.
  if (body.empty() || body.front() < '0' || body.front() > '9') return std::nullopt;
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
  // An overflowing number fails through ec, and zero is refused because a stored 0 means no reply.
  if (ec != std::errc() || end != body.data() + body.size() || value <= 0) return std::nullopt;
  return value;
}

std::int64_t ServerClock::GetServerTimeNow() {
  const ClockState& s = Clock();
  if (s.startupTime > 0 && s.serverTime != 0) {
    // Both terms from the real-time clock, so pauses of game time do not slow the clock.
    const double elapsed = engine::Time::RealtimeSinceStartup() - s.startupTime;
    // A reply of 1700000000 at 5.0 seconds, read at 12.9, gives 1700000000 + 7.
    return s.serverTime + static_cast<std::int64_t>(elapsed);
  }
  const std::int64_t millis = engine::Time::WallUnixMillis();
  // Rounds down for times before 1970 too: -1 ms gives -(1000 / 1000) = -1, where plain division
  // would give 0.
  return millis >= 0 ? millis / 1000 : -((-millis + 999) / 1000);
}

std::int64_t ServerClock::GetServerDateTimeNow() {
  return GetServerTimeNow() * 1000;
}

void ServerClock::Init() {
  std::random_device device;
  // Five of the ten values are odd, so each server is picked half the time.
  const int pick = std::uniform_int_distribution<int>(0, 9)(device);
  StartRoutine(GetRequest(pick % 2 == 1 ? timeServer2() : timeServer1()));
}

// The text is taken by value because the coroutine still needs it after the caller's string is
// gone.
engine::Routine ServerClock::GetRequest(std::string uri) {
  auto request = std::make_shared<engine::WebRequest>(uri);
  request->options().maxBodyBytes = 1024;
  request->Send();
  co_await engine::WaitFor(request);
  std::optional<std::int64_t> time;
  if (!request->HasError()) time = ParseServerTime(request->Text());
  if (!time) {
    // An error status or a body that is not a time is no answer: the other server is asked.
    if (request->HasError()) {
      engine::Log::Warning("Time server " + uri + ": " + request->Error());
    } else {
      engine::Log::Error("Time server " + uri +
                         " answered no time: " + std::string(request->Text().substr(0, 64)));
    }
    ClockState& s = Clock();
    if (s.firstTry) {
      // Cleared before the second request starts, so a failure there ends the attempts instead of
      // swinging between the servers.
      s.firstTry = false;
      StartRoutine(GetRequest(uri == timeServer1() ? timeServer2() : timeServer1()));
    } else {
      engine::Log::Info("Failed To Get Server Time.");
    }
    co_return;
  }
  ClockState& s = Clock();
  s.serverTime = *time;
  // At least a hair above zero, which stands for no reply.
  s.startupTime = std::max(engine::Time::RealtimeSinceStartup(), 1e-9);
}

void RegisterServerClockTypes() {
  engine::Types::Register<ServerClock>("ServerClock").Base<engine::Behaviour>();
}

}  // namespace mossbay
