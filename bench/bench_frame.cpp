// One frame over 10,000 active behaviours, against loops of the same virtual calls without the
// engine (updates that do nothing, and updates that count on their own object); and the cost
// of resuming 10,000 waiting routines.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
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

// The same with updates that add to a counter of their own, so each call reads and writes its
// object: the packed items against behaviours made as a game makes them, each on an object
// with a heap-held name.
struct Counting : engine::Behaviour {
  long count = 0;
  void OnUpdate() override {
    ++count;
    benchmark::ClobberMemory();
  }
};

void BM_PackedVirtualLoopTouching(benchmark::State& state) {
  benchsupport::PackedItems packed = benchsupport::MakePackedItems(kCount, true);
  for (auto _ : state) {
    for (benchsupport::PackedItem* p : packed.items) p->OnUpdate();
  }
}
BENCHMARK(BM_PackedVirtualLoopTouching);

void BM_FrameOverBehavioursTouching(benchmark::State& state) {
  engine::Log::SetStderrSink(false);
  engine::Engine::Init();
  for (int i = 0; i < kCount; ++i) {
    engine::SceneObject::Create("enemy spawned by the wave controller " + std::to_string(i))
        ->AddComponent<Counting>();
  }
  engine::Engine::Tick(1.f / 60);
  for (auto _ : state) engine::Engine::Tick(1.f / 60);
  engine::Engine::Shutdown();
}
BENCHMARK(BM_FrameOverBehavioursTouching);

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
      "references, all warm and on one thread:\n"
      "  packed: 10,000 small objects built back to back in one block, called through an array\n"
      "    of their addresses; their type is in another file, so each call is a real virtual\n"
      "    call, as in the frame (8-byte items; 16-byte ones that count in the touching pair)\n"
      "  engine's: the same virtual call over the engine's behaviours in creation order\n");
  return benchsupport::RunWithRatios(
      argc, argv,
      {{"BM_FrameOverBehaviours", "BM_PackedVirtualLoop",
        "frame over 10,000 behaviours / packed virtual loop", 2.0},
       {"BM_FrameOverBehaviours", "BM_PlainLoopOverBehaviours",
        "frame over 10,000 behaviours / loop over engine's", 1.5},
       {"BM_FrameOverBehavioursTouching", "BM_PackedVirtualLoopTouching",
        "frame, updates touching state / packed loop touching", 2.0}});
}
