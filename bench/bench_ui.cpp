// A canvas of 2,000 widgets (1,000 images and 1,000 texts): the UI's frame (layout, meshes,
// placement, batching, the draw list handed to the renderer) with 200 of them changing against
// the same with all 2,000 changing, so that a frame's cost follows what changed rather than the
// canvas's size. For the record: whole engine frames drawn and finished on the GPU (the software
// rasteriser's fixed cost per frame is the renderer's, not the UI's), and finding what lies
// under a pointer among the 2,000 widgets against a bare loop of the same rectangle tests.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/input/screen.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_context.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/ray_caster.h"
#include "engine/ui/ui_text.h"
#include "engine/ui/ui_types.h"
#include "ratio_reporter.h"

namespace {

constexpr int kWidgets = 2000;
constexpr int kColumns = 50;
constexpr int kScreenW = 1000, kScreenH = 800;

struct Widgets {
  std::vector<engine::Image*> images;
  std::vector<engine::UiText*> texts;
  engine::Canvas* canvas = nullptr;
};

std::shared_ptr<engine::Font> LoadFont() {
  std::ifstream in(MOSSBAY_FONT_FILE, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  return engine::Font::FromBytes("font", std::move(bytes), &error);
}

// A grid of 20 x 20 cells, images and texts alternating.
Widgets Build() {
  Widgets w;
  auto font = LoadFont();
  auto* root = engine::SceneObject::CreateUi("Canvas");
  w.canvas = root->AddComponent<engine::Canvas>();
  root->AddComponent<engine::GraphicRaycaster>();
  engine::SceneObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  for (int i = 0; i < kWidgets; ++i) {
    auto* o = engine::SceneObject::CreateUi("W");
    o->transform()->SetParent(root->transform(), false);
    auto* t = static_cast<engine::UiTransform*>(o->transform());
    t->SetAnchorMin({0, 0});
    t->SetAnchorMax({0, 0});
    t->SetPivot({0, 0});
    t->SetSizeDelta({18, 18});
    t->SetAnchoredPosition({20.f * (i % kColumns), 20.f * (i / kColumns)});
    if (i % 2 == 0) {
      auto* img = o->AddComponent<engine::Image>();
      img->SetColor({0.5f, 0.7f, 0.9f, 1});
      w.images.push_back(img);
    } else {
      auto* text = o->AddComponent<engine::UiText>();
      text->SetFont(font);
      text->SetFontSize(9);
      text->SetText(std::to_string(i));
      w.texts.push_back(text);
    }
  }
  return w;
}

bool Start() {
  engine::Log::SetStderrSink(false);
  engine::Engine::Init();
  engine::RegisterUiTypes();
  engine::Screen::SetSize(kScreenW, kScreenH);
  return engine::RenderContext::Acquire();
}

// Changes `count` widgets (half images, half texts), spread over the canvas.
void Change(Widgets& w, int count, int round) {
  const int each = count / 2;
  const int step = static_cast<int>(w.images.size()) / each;
  for (int k = 0; k < each; ++k) {
    const int i = k * step;
    w.images[i]->SetColor({static_cast<float>(round % 7) / 7, 0.5f, 0.5f, 1});
    w.texts[i]->SetText(std::to_string(round * 31 + i));
  }
}

// The UI's own work for one frame.
void CanvasFrames(benchmark::State& state, int changing) {
  Start();
  Widgets w = Build();
  engine::DrawList list;
  w.canvas->Refresh(true);
  int round = 0;
  for (auto _ : state) {
    Change(w, changing, ++round);
    w.canvas->Refresh(true);
    list.Clear();
    w.canvas->SubmitOverlay(list);
    benchmark::DoNotOptimize(list.vertices.data());
  }
  state.counters["replaced"] = w.canvas->replacedLastRefresh();
  state.counters["vertices"] = static_cast<double>(list.vertices.size());
  engine::Engine::Shutdown();
}

void BM_UiCanvasFrame200Changing(benchmark::State& state) {
  CanvasFrames(state, 200);
}
BENCHMARK(BM_UiCanvasFrame200Changing)->Unit(benchmark::kMillisecond);

void BM_UiCanvasFrame2000Changing(benchmark::State& state) {
  CanvasFrames(state, 2000);
}
BENCHMARK(BM_UiCanvasFrame2000Changing)->Unit(benchmark::kMillisecond);

// Whole engine frames, drawn and finished on the GPU.
void RenderedFrames(benchmark::State& state, int changing) {
  if (!Start()) {
    state.SkipWithError("no GL ES context");
    return;
  }
  Widgets w = Build();
  engine::Engine::Tick(1.f / 60);
  int round = 0;
  for (auto _ : state) {
    Change(w, changing, ++round);
    engine::Engine::Tick(1.f / 60);
    glFinish();
  }
  state.counters["replaced"] = w.canvas->replacedLastRefresh();
  engine::Engine::Shutdown();
}

void BM_UiRenderedFrame200Changing(benchmark::State& state) {
  RenderedFrames(state, 200);
}
BENCHMARK(BM_UiRenderedFrame200Changing)->Unit(benchmark::kMillisecond);

void BM_UiRenderedFrame2000Changing(benchmark::State& state) {
  RenderedFrames(state, 2000);
}
BENCHMARK(BM_UiRenderedFrame2000Changing)->Unit(benchmark::kMillisecond);

void BM_UiPointerOver2000Widgets(benchmark::State& state) {
  Start();
  Widgets w = Build();
  w.canvas->Refresh(true);
  engine::PointerEventData pointer;
  pointer.position = {511, 395};
  std::vector<engine::RaycastResult> hits;
  auto* es = engine::EventSystem::current();
  for (auto _ : state) {
    es->RaycastAll(pointer, hits);
    benchmark::DoNotOptimize(hits.data());
  }
  state.counters["hits"] = static_cast<double>(hits.size());
  engine::Engine::Shutdown();
}
BENCHMARK(BM_UiPointerOver2000Widgets)->Unit(benchmark::kMicrosecond);

void BM_BareRectLoop2000(benchmark::State& state) {
  std::vector<engine::Rect> rects;
  for (int i = 0; i < kWidgets; ++i)
    rects.push_back({20.f * (i % kColumns), 20.f * (i / kColumns), 18, 18});
  const engine::Vec2 p(511, 395);
  for (auto _ : state) {
    int hit = -1;
    for (int i = kWidgets; i-- > 0;) {
      if (rects[i].Contains(p)) {
        hit = i;
        break;
      }
    }
    benchmark::DoNotOptimize(hit);
  }
}
BENCHMARK(BM_BareRectLoop2000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::RunWithRatios(
      argc, argv,
      {{"BM_UiCanvasFrame200Changing", "BM_UiCanvasFrame2000Changing",
        "UI frame, 200 of 2,000 widgets changing vs all 2,000", 0.25},
       {"BM_UiRenderedFrame200Changing", "BM_UiRenderedFrame2000Changing",
        "drawn frame, 200 of 2,000 widgets changing vs all 2,000", 0},
       {"BM_UiPointerOver2000Widgets", "BM_BareRectLoop2000",
        "pointer ray cast over 2,000 widgets vs bare rectangle loop", 0}});
}
