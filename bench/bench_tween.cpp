// 10,000 running tweens: one frame of the engine's tween update (endless yoyo moves of local
// positions with an out-quad ease) against a plain loop that computes the same eased values of
// the same cycles into the same transforms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "ratio_reporter.h"

namespace {

// Both benchmarks start the engine, create the same grid of objects, time their frames and shut
// the engine down again, so neither inherits objects from the other. The tweens and the plain loop
// share the offset (3, 2, 0), the durations and the ease. Changing one of these on one side only
// would make the ratio meaningless.
constexpr int kTweens = 10000;
constexpr float kDt = 1.f / 60;

// Rows of 100: object 234 starts at (34, 2, 0).
std::vector<engine::Transform*> MakeObjects() {
  std::vector<engine::Transform*> all;
  all.reserve(kTweens);
  for (int i = 0; i < kTweens; ++i) {
    auto* t = engine::SceneObject::Create("T")->transform();
    t->SetLocalPosition({static_cast<float>(i % 100), static_cast<float>(i / 100), 0});
    all.push_back(t);
  }
  return all;
}

// Seven lengths from 0.5 to 2 seconds, so the tweens do not all turn round in the same frame.
float Duration(int i) {
  return 0.5f + static_cast<float>(i % 7) * 0.25f;
}

void BM_EngineTweens(benchmark::State& state) {
  engine::Log::SetStderrSink(false);
  engine::Engine::Init();
  auto objects = MakeObjects();
  for (int i = 0; i < kTweens; ++i) {
    const engine::Vec3 p = objects[i]->localPosition();
    engine::Tweens::LocalMove(objects[i], p + engine::Vec3(3, 2, 0), Duration(i))
        ->SetEase(engine::Ease::OutQuad)
        .SetLoops(-1, engine::LoopType::Yoyo);
  }
  engine::Tweens::Update(kDt, kDt);  // every tween reads its start
  for (auto _ : state) {
    engine::Tweens::Update(kDt, kDt);
    benchmark::ClobberMemory();
  }
  // Checked after the timed loop: a lower count would mean that part of the frames had less work
  // to do.
  if (engine::Tweens::PlayingCount() != kTweens) state.SkipWithError("tweens stopped");
  engine::Engine::Shutdown();
}
BENCHMARK(BM_EngineTweens)->Unit(benchmark::kMicrosecond)->Repetitions(9);

struct Plain {
  engine::Transform* t;
  engine::Vec3 start, change;
  float duration;
  double position;
};

void BM_PlainLoop(benchmark::State& state) {
  engine::Log::SetStderrSink(false);
  engine::Engine::Init();
  auto objects = MakeObjects();
  std::vector<Plain> plain;
  plain.reserve(kTweens);
  for (int i = 0; i < kTweens; ++i) {
    // The position starts at kDt to match the one untimed update the engine's tweens receive.
    plain.push_back(
        {objects[i], objects[i]->localPosition(), engine::Vec3(3, 2, 0), Duration(i), kDt});
  }
  for (auto _ : state) {
    for (Plain& p : plain) {
      p.position += kDt;
      // Odd cycles run backwards. With duration 0.5 and position 0.6, cycle is 1 and the fraction
      // 0.2, which becomes 0.8 before easing.
      const double cycle = std::floor(p.position / p.duration);
      float f = static_cast<float>((p.position - cycle * p.duration) / p.duration);
      if (static_cast<std::int64_t>(cycle) % 2 == 1) f = 1 - f;
      p.t->SetLocalPosition(p.start + p.change * engine::EaseValue(engine::Ease::OutQuad, f));
    }
    benchmark::ClobberMemory();
  }
  engine::Engine::Shutdown();
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMicrosecond)->Repetitions(9);

}  // namespace

// Google Benchmark appends "/repeats:9" to the names because of Repetitions(9), so the two must
// change together.
int main(int argc, char** argv) {
  return benchsupport::RunWithRatios(argc, argv,
                                     {{"BM_EngineTweens/repeats:9", "BM_PlainLoop/repeats:9",
                                       "tween update vs plain loop, 10,000 tweens", 1.5}});
}
