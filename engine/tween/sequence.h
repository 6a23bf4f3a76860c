// A sequence runs tweens, intervals and callbacks on one timeline: Append puts a tween after
// everything so far, Join beside the last appended one, Insert at a time; intervals add empty
// time and callbacks fire when the timeline passes their time (either way, on a yoyo). A tween
// added to a sequence is run by it alone: its own delay counts on the timeline, endless loops
// count once. A sequence is itself a tween (delay, loops, callbacks, id, kill).
#pragma once

#include <memory>
#include <vector>

#include "engine/tween/tween.h"

namespace engine {

class Sequence final : public Tween {
 public:
  Sequence() : Tween(0) { SetEase(Ease::Linear); }

  // Each refuses (logged, nothing added) a null, killed, started or already sequenced tween,
  // and the sequence itself or one it is part of.
  Sequence& Append(const std::shared_ptr<Tween>& tween);
  Sequence& Join(const std::shared_ptr<Tween>& tween);
  Sequence& Insert(float time, const std::shared_ptr<Tween>& tween);
  Sequence& Prepend(const std::shared_ptr<Tween>& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(Callback fn);
  Sequence& InsertCallback(float time, Callback fn);

  int size() const { return static_cast<int>(items_.size()); }

 protected:
  void Apply(float eased, float cycleTime, std::int64_t cycle, bool reversed) override;
  void OnKilled() override;

 private:
  struct Item {
    float at = 0;
    std::shared_ptr<Tween> tween;  // null for a callback
    Callback callback;
  };
  bool Accept(const std::shared_ptr<Tween>& tween);
  void Add(float at, std::shared_ptr<Tween> tween, Callback fn);
  // Runs the timeline from `from` to `to`; callbacks exactly at `from` fire when `withStart`.
  void Sweep(double from, double to, bool withStart);
  void Rewind();
  static float Span(const Tween& t);

  std::vector<Item> items_;
  float lastStart_ = 0;  // where the last appended tween starts, for Join
  float end_ = 0;
  double time_ = 0;
  std::int64_t cycle_ = -1;
};

}  // namespace engine
