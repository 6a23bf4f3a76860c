// The debug tools' cost. A frame with the overlay's log window open over 5,000 logged lines
// (its lists keep the newest 1,000) against the same frame with the overlay closed, for the
// record; and a logged line while the in-game log window listens against a line nobody hears,
// held to 1.5.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/render/render_context.h"
#include "engine/render/render_types.h"
#include "ratio_reporter.h"
#include "src/debug/console_log_window.h"
#include "src/debug/daddy.h"
#include "src/debug/debug_tools.h"

namespace {

constexpr int kLines = 5000;
const std::string kLine = "AssetBundleManager: loaded package game001/ui with 12 assets";

// Clears state left by an earlier benchmark, then starts the engine and registers the types before
// any object is made. False means that no GL ES context could be had.
bool Start() {
  engine::StaticReset::RunAll();
  engine::Log::ResetForTests();
  // With stderr output off, the figures don't depend on how fast a terminal takes the lines.
  engine::Log::SetStderrSink(false);
  engine::Engine::Init();
  engine::RegisterRendererTypes();
  mossbay::RegisterDebugToolTypes();
  engine::Screen::SetSize(1280, 720);
  if (!engine::RenderContext::Acquire()) return false;
  auto* eye = engine::SceneObject::Create("Eye");
  eye->transform()->SetPosition({0, 0, -10});
  eye->AddComponent<engine::Camera>()->orthographic = true;
  return true;
}

// The second reset leaves no static state behind for the next benchmark in this process.
void Stop() {
  engine::Engine::Shutdown();
  engine::StaticReset::RunAll();
}

// Both variants start the overlay and log the same lines; only the open flags differ, so the ratio
// shows what drawing the window costs.
void OverlayFrame(benchmark::State& state, bool open) {
  if (!Start()) {
    state.SkipWithError("no GL ES context");
    return;
  }
  mossbay::Daddy::Start();
  mossbay::Daddy* d = mossbay::Daddy::Instance();
  for (int i = 0; i < kLines; ++i) {
    // Every seventh line from 0 on is a warning, 715 of the 5,000, and the number at the end makes
    // each text different.
    engine::Log::Write(i % 7 == 0 ? engine::LogLevel::Warning : engine::LogLevel::Info,
                       kLine + " #" + std::to_string(i));
  }
  d->isOpen = open;
  d->isLogWindowOpen = open;
  d->scrollPos = engine::Vec2{0, 20000};
  // One frame outside the loop keeps first-frame work out of the measurement.
  engine::Engine::Tick(1.f / 60);
  for (auto _ : state) {
    engine::Engine::Tick(1.f / 60);
    // Waits for the GPU, so that an iteration covers the drawing and not just the issuing of
    // commands.
    glFinish();
  }
  Stop();
}

void BM_FrameOverlayClosed(benchmark::State& state) {
  OverlayFrame(state, false);
}
void BM_FrameOverlayOpen5000Lines(benchmark::State& state) {
  OverlayFrame(state, true);
}
BENCHMARK(BM_FrameOverlayClosed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameOverlayOpen5000Lines)->Unit(benchmark::kMillisecond);

// Needs no GL context, because nothing is drawn in the timed loop. The two variants differ only in
// whether the window object exists.
void LogLines(benchmark::State& state, bool window) {
  engine::StaticReset::RunAll();
  engine::Log::ResetForTests();
  engine::Log::SetStderrSink(false);
  engine::Engine::Init();
  mossbay::RegisterDebugToolTypes();
  if (window) {
    engine::SceneObject::Create("ConsoleLogWindow")->AddComponent<mossbay::ConsoleLogWindow>();
    engine::Engine::Tick(1.f / 60);  // it listens from its first frame
  }
  // No frame runs between the lines, so this measures logging alone, without the window's own
  // frame work.
  for (auto _ : state) engine::Log::Info(kLine);
  // Read before the engine is shut down and the statics are reset.
  state.counters["pending"] = static_cast<double>(mossbay::ConsoleLogWindow::PendingCount());
  engine::Engine::Shutdown();
  engine::StaticReset::RunAll();
}

void BM_LogLineUnheard(benchmark::State& state) {
  LogLines(state, false);
}
void BM_LogLineWithLogWindow(benchmark::State& state) {
  LogLines(state, true);
}
BENCHMARK(BM_LogLineUnheard);
BENCHMARK(BM_LogLineWithLogWindow);

}  // namespace

int main(int argc, char** argv) {
  // Each entry divides the first benchmark's time by the second's. The 0 marks a ratio that is
  // reported without a target; 1.5 is the limit for the other.
  return benchsupport::RunWithRatios(
      argc, argv,
      {{"BM_FrameOverlayOpen5000Lines", "BM_FrameOverlayClosed",
        "frame, overlay log window open over 5,000 lines / closed", 0},
       {"BM_LogLineWithLogWindow", "BM_LogLineUnheard",
        "logged line, log window listening / nobody listening", 1.5}});
}
