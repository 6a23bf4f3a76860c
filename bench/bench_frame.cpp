// One frame over 10,000 active behaviours with an empty update, against two loops of the same
// virtual calls without the engine; and the cost of resuming 10,000 waiting routines.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "frame_reference.h"
#include "ratio_reporter.h"

namespace {

constexpr int kCount = 10000;

struct Empty : engine::Behaviour {
  void OnUpdate() override { benchmark::ClobberMemory(); }
};

// Reference: one virtual call per item over 10,000 small objects built back to back, through an
// array of their addresses in memory order. Warm cache, one thread.
void BM_PackedVirtualLoop(benchmark::State& state) {
  benchsupport::PackedItems packed = benchsupport::MakePackedItems(kCount);
  for (auto _ : state) {
    for (benchsupport::PackedItem* p : packed.items) p->OnUpdate();
  }
}
BENCHMARK(BM_PackedVirtualLoop);

// Reference: the same virtual call over the engine's own behaviours, where the engine keeps
// them, in creation order: what a frame costs beyond the calls themselves.
void BM_PlainLoopOverBehaviours(benchmark::State& state) {
  engine::Log::SetStderrSink(false);
  engine::Engine::Init();
  std::vector<engine::Behaviour*> items;
  for (int i = 0; i < kCount; ++i)
    items.push_back(engine::SceneObject::Create("o")->AddComponent<Empty>());
  for (auto _ : state) {
    for (engine::Behaviour* b : items) b->OnUpdate();
  }
  engine::Engine::Shutdown();
}
BENCHMARK(BM_PlainLoopOverBehaviours);

// A whole frame: every phase runs, with 10,000 behaviours in the update pass.
void BM_FrameOverBehaviours(benchmark::State& state) {
  engine::Log::SetStderrSink(false);
  engine::Engine::Init();
  for (int i = 0; i < kCount; ++i) engine::SceneObject::Create("o")->AddComponent<Empty>();
  engine::Engine::Tick(1.f / 60);
  for (auto _ : state) engine::Engine::Tick(1.f / 60);
  engine::Engine::Shutdown();
}
BENCHMARK(BM_FrameOverBehaviours);

engine::Routine Waiter() {
  for (;;) co_await engine::WaitNextFrame();
}

void BM_ResumeRoutines(benchmark::State& state) {
  engine::Log::SetStderrSink(false);
  engine::Engine::Init();
  auto* host = engine::SceneObject::Create("host")->AddComponent<engine::Behaviour>();
  for (int i = 0; i < kCount; ++i) host->StartRoutine(Waiter());
  engine::Engine::Tick(1.f / 60);
  for (auto _ : state) engine::Engine::Tick(1.f / 60);
  state.counters["ns_per_routine"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kCount,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  engine::Engine::Shutdown();
}
BENCHMARK(BM_ResumeRoutines);

}  // namespace

int main(int argc, char** argv) {
  std::printf(
      "references: packed = 10,000 8-byte objects in one block, called through an array of their\n"
      "addresses (type in another file, so every call is a real virtual call); engine's = the\n"
      "same call over the engine's behaviours in creation order. Both warm, one thread.\n");
  return benchsupport::RunWithRatios(argc, argv,
                                     {{"BM_FrameOverBehaviours", "BM_PackedVirtualLoop",
                                       "frame over 10,000 behaviours / packed virtual loop", 2.0},
                                      {"BM_FrameOverBehaviours", "BM_PlainLoopOverBehaviours",
                                       "frame over 10,000 behaviours / loop over engine's", 1.5}});
}
