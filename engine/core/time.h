// Frame time and the injectable clocks every time reading comes from.
#pragma once

#include <cstdint>
#include <memory>

namespace engine {

// Monotonic seconds since an arbitrary start.
class RealClock {
 public:
  virtual ~RealClock() = default;
  virtual double Seconds() const = 0;
};

// Wall clock: Unix milliseconds and the local time zone's offset from UTC.
class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual std::int64_t UnixMillis() const = 0;
  virtual int UtcOffsetMinutes() const = 0;
};

// Clocks set by hand, for tests.
class ManualRealClock : public RealClock {
 public:
  double Seconds() const override { return seconds_; }
  void Set(double s) { seconds_ = s; }
  void Advance(double s) { seconds_ += s; }

 private:
  double seconds_ = 0;
};

class ManualWallClock : public WallClock {
 public:
  std::int64_t UnixMillis() const override { return millis_; }
  int UtcOffsetMinutes() const override { return offset_; }
  void Set(std::int64_t millis, int offsetMinutes = 0) {
    millis_ = millis;
    offset_ = offsetMinutes;
  }
  void Advance(std::int64_t millis) { millis_ += millis; }

 private:
  std::int64_t millis_ = 0;
  int offset_ = 0;
};

// A local date and time to the second, as calendar fields.
struct LocalCalendarTime {
  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

class Time {
 public:
  static float DeltaTime();          // scaled seconds of this frame
  static float UnscaledDeltaTime();  // unscaled seconds of this frame
  static float FixedDeltaTime();     // physics step, default 0.02 s
  static void SetFixedDeltaTime(float seconds);
  static float TimeScale();
  static void SetTimeScale(float scale);
  static std::int64_t FrameCount();  // frames begun so far
  static double Now();               // scaled seconds since start
  static double UnscaledNow();       // unscaled seconds since start
  static double FixedNow();          // scaled time of the current fixed step
  static double RealtimeSinceStartup();  // from the real clock
  static std::int64_t WallUnixMillis();
  static int WallUtcOffsetMinutes();
  static LocalCalendarTime WallLocalNow();  // the wall clock in its own time zone

  static void SetRealClock(std::shared_ptr<RealClock> clock);  // null: the system clock
  static void SetWallClock(std::shared_ptr<WallClock> clock);  // null: the system clock
  static const RealClock& Real();
  static const WallClock& Wall();

  // Called by the frame loop.
  static void BeginFrame(float unscaledDelta);
  static void BeginFixedStep();
  static void Reset();

 private:
  Time() = delete;
};

}  // namespace engine
