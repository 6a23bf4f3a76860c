/*
 * Keeps the program's frame time in one shared state behind static functions. BeginFrame and
 * BeginFixedStep advance the totals, the frame getters return what was last stored, and real and
 * wall readings ask the installed clock on every call. Reset puts the frame values back but keeps
 * the clocks.
 */
#include "engine/core/time.h"

#include <chrono>

namespace engine {
namespace {

class SystemRealClock : public RealClock {
 public:
  double Seconds() const override {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  }
};

class SystemWallClock : public WallClock {
 public:
  std::int64_t UnixMillis() const override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  }
  int UtcOffsetMinutes() const override {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff counts seconds east of UTC: 7200 becomes 120 and -12600 becomes -210.
    return static_cast<int>(local.tm_gmtoff / 60);
  }
};

struct TimeState {
  float delta = 0;
  float unscaledDelta = 0;
  float fixedDelta = 0.02f;
  float scale = 1;
  std::int64_t frames = 0;
  double now = 0;
  double unscaledNow = 0;
  double fixedNow = 0;
  // The clock reading that RealtimeSinceStartup subtracts, taken in SetRealClock and Reset.
  double startReal = 0;
  std::shared_ptr<RealClock> real = std::make_shared<SystemRealClock>();
  std::shared_ptr<WallClock> wall = std::make_shared<SystemWallClock>();
};

TimeState& S() {
  static TimeState state;
  return state;
}

}  // namespace

float Time::DeltaTime() { return S().delta; }
float Time::UnscaledDeltaTime() { return S().unscaledDelta; }
float Time::FixedDeltaTime() { return S().fixedDelta; }
void Time::SetFixedDeltaTime(float seconds) {
  if (seconds > 0) S().fixedDelta = seconds;
}
float Time::TimeScale() { return S().scale; }
// A new scale takes effect at the next BeginFrame, as the current delta is already computed. At 0
// scaled time stands still.
void Time::SetTimeScale(float scale) { S().scale = scale < 0 ? 0 : scale; }
std::int64_t Time::FrameCount() { return S().frames; }
double Time::Now() { return S().now; }
double Time::UnscaledNow() { return S().unscaledNow; }
double Time::FixedNow() { return S().fixedNow; }
double Time::RealtimeSinceStartup() { return S().real->Seconds() - S().startReal; }
std::int64_t Time::WallUnixMillis() { return S().wall->UnixMillis(); }

LocalCalendarTime Time::WallLocalNow() {
  using namespace std::chrono;
  // Shifting by the offset lets the UTC calendar arithmetic below yield local fields.
  const std::int64_t millis = WallUnixMillis() + std::int64_t{WallUtcOffsetMinutes()} * 60000;
  const sys_time<milliseconds> local{milliseconds{millis}};
  // floor rounds down also before 1970, where truncation would pick the wrong day: Unix time 0 at
  // offset -60 is -3600000 ms, which gives 31 December 1969, 23:00:00.
  const sys_days day = floor<days>(local);
  const year_month_day ymd{day};
  const hh_mm_ss<seconds> time{floor<seconds>(local - day)};
  return {static_cast<int>(ymd.year()),
          static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day())),
          static_cast<int>(time.hours().count()),
          static_cast<int>(time.minutes().count()),
          static_cast<int>(time.seconds().count())};
}
int Time::WallUtcOffsetMinutes() { return S().wall->UtcOffsetMinutes(); }

void Time::SetRealClock(std::shared_ptr<RealClock> clock) {
  S().real = clock ? std::move(clock) : std::make_shared<SystemRealClock>();
  // Taken anew, since the readings of two clocks have unrelated origins.
  S().startReal = S().real->Seconds();
}
void Time::SetWallClock(std::shared_ptr<WallClock> clock) {
  S().wall = clock ? std::move(clock) : std::make_shared<SystemWallClock>();
}
const RealClock& Time::Real() { return *S().real; }
const WallClock& Time::Wall() { return *S().wall; }

void Time::BeginFrame(float unscaledDelta) {
  TimeState& s = S();
  if (unscaledDelta < 0) unscaledDelta = 0;
  s.unscaledDelta = unscaledDelta;
  // With 0.016 s and scale 0.5, delta is 0.008: now advances by that and unscaledNow by the full
  // 0.016.
  s.delta = unscaledDelta * s.scale;
  s.unscaledNow += unscaledDelta;
  s.now += s.delta;
  ++s.frames;
}

// The step is added as it stands; the time scale isn't applied here.
void Time::BeginFixedStep() { S().fixedNow += S().fixedDelta; }

void Time::Reset() {
  TimeState& s = S();
  s.delta = s.unscaledDelta = 0;
  s.fixedDelta = 0.02f;
  s.scale = 1;
  s.frames = 0;
  s.now = s.unscaledNow = s.fixedNow = 0;
  s.startReal = s.real->Seconds();
}

}  // namespace engine
