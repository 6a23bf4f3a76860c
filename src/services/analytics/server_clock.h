// The server clock: the current Unix time fetched once per run from one of two time servers
// ("/tm" below each), then advanced by the real time since the reply. Before a reply, and for
// the whole run when none comes, it is the device's UTC time. Main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/routine.h"
#include "src/foundation/core/mono_singleton.h"

namespace mossbay {

class ServerClock : public MonoSingleton<ServerClock> {
 public:
  static std::string timeServer1();
  static std::string timeServer2();
  // Whether the one fall-back to the other server is still available.
  static bool firstTimeServerTry();
  // Unix seconds of the reply; 0 = no reply.
  static std::int64_t serverTime();
  // Real seconds since start-up when the reply arrived; 0 = no reply.
  static double startupTime();

  // Unix seconds now, on the server's clock when it answered.
  static std::int64_t GetServerTimeNow();
  // The same as Unix milliseconds (whole seconds).
  static std::int64_t GetServerDateTimeNow();

  // A time server's body: decimal Unix seconds (surrounding white space allowed, 64-bit, so
  // times after 2038 read); none for anything else.
  static std::optional<std::int64_t> ParseServerTime(std::string_view body);

  void Init() override;
  engine::Routine GetRequest(std::string uri);
};

void RegisterServerClockTypes();

}  // namespace mossbay
