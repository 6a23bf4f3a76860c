// One frame over 10,000 active behaviours with an empty update, against a plain loop of the
// same number of virtual calls; and the cost of resuming 10,000 waiting routines.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "ratio_reporter.h"

namespace {

constexpr int kCount = 10000;

// ClobberMemory emits no work of its own but stops the compiler from dropping the call as empty.
// The plain types below use the same body, so the loops differ only in what surrounds the calls.
struct Empty : engine::Behaviour {
  void OnUpdate() override { benchmark::ClobberMemory(); }
};

struct Plain {
  virtual ~Plain() = default;
  virtual void OnUpdate() { benchmark::ClobberMemory(); }
};
struct PlainDerived : Plain {
  void OnUpdate() override { benchmark::ClobberMemory(); }
};

// A floor without any engine objects. It is shown with the results but is not part of the ratio in
// main.
void BM_PlainVirtualLoop(benchmark::State& state) {
  std::vector<std::unique_ptr<Plain>> items;
  for (int i = 0; i < kCount; ++i) items.push_back(std::make_unique<PlainDerived>());
  for (auto _ : state) {
    for (auto& p : items) p->OnUpdate();
  }
}
BENCHMARK(BM_PlainVirtualLoop);

// The same virtual call over the same behaviours, without the engine: what a frame costs
// beyond the calls themselves.
void BM_PlainLoopOverBehaviours(benchmark::State& state) {
  engine::Log::SetStderrSink(false);
  engine::Engine::Init();
  // Plain pointers, not owned here; they are used only before Shutdown.
  std::vector<engine::Behaviour*> items;
  for (int i = 0; i < kCount; ++i) items.push_back(engine::SceneObject::Create("o")->AddComponent<Empty>());
  for (auto _ : state) {
    for (engine::Behaviour* b : items) b->OnUpdate();
  }
  engine::Engine::Shutdown();
}
BENCHMARK(BM_PlainLoopOverBehaviours);

void BM_FrameOverBehaviours(benchmark::State& state) {
  engine::Log::SetStderrSink(false);
  engine::Engine::Init();
  for (int i = 0; i < kCount; ++i) engine::SceneObject::Create("o")->AddComponent<Empty>();
  // The first frame over new objects runs untimed, so the loop measures settled frames.
  engine::Engine::Tick(1.f / 60);
  for (auto _ : state) engine::Engine::Tick(1.f / 60);
  engine::Engine::Shutdown();
}
BENCHMARK(BM_FrameOverBehaviours);

// Ends never by itself: each resume runs straight to the next wait, so a frame costs one resume
// per routine.
engine::Routine Waiter() {
  for (;;) co_await engine::WaitNextFrame();
}

void BM_ResumeRoutines(benchmark::State& state) {
  engine::Log::SetStderrSink(false);
  engine::Engine::Init();
  auto* host = engine::SceneObject::Create("host")->AddComponent<engine::Behaviour>();
  for (int i = 0; i < kCount; ++i) host->StartRoutine(Waiter());
  // Runs one frame before timing, so start-up work stays out of the loop.
  engine::Engine::Tick(1.f / 60);
  for (auto _ : state) engine::Engine::Tick(1.f / 60);
  state.counters["ns_per_routine"] = benchmark::Counter(
      static_cast<double>(kCount), benchmark::Counter::kIsIterationInvariantRate |
                                       benchmark::Counter::kInvert);
  // kIsRate with kInvert gives elapsed time divided by this count, in seconds per resume. 1,000
  // iterations make 10,000,000 resumes; in 0.5 s that is 5e-8, or 50 ns each.
  state.counters["ns_per_routine"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kCount,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  engine::Engine::Shutdown();
}
BENCHMARK(BM_ResumeRoutines);

}  // namespace

int main(int argc, char** argv) {
  // The baseline is the loop over the same behaviours, so both sides touch the same objects and
  // the ratio shows what the engine adds.
  return benchsupport::RunWithRatios(
      argc, argv,
      {{"BM_FrameOverBehaviours", "BM_PlainLoopOverBehaviours",
        "frame over 10,000 behaviours / plain loop of their calls", 1.5}});
}
