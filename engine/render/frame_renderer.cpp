#include "engine/render/frame_renderer.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/frame_hooks.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/draw_submit.h"
#include "engine/render/gles.h"
#include "engine/render/gpu_textures.h"
#include "engine/render/render_context.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

// Pooled render textures unused this many frames are freed.
constexpr int kPoolFrames = 30;

struct Shot {
  std::int64_t frame;
  std::filesystem::path file;
};

struct FrameState {
  std::optional<FrameHookId> hook;
  std::vector<Shot> shots;
  RenderStats stats;
  DrawList list;
  std::vector<Renderer*> candidates;     // of the camera render under way, before its hooks
  std::vector<const Camera*> rendering;  // cameras whose render is under way, outermost first
  void (*overlay)(bool) = nullptr;
  std::vector<std::pair<int, std::function<void()>>> overlays;
  int nextOverlay = 1;
};

// Marks a camera as rendering for the scope of its render.
class RenderingScope {
 public:
  RenderingScope(std::vector<const Camera*>& stack, const Camera* c) : stack_(stack) {
    stack_.push_back(c);
  }
  ~RenderingScope() { stack_.pop_back(); }

 private:
  std::vector<const Camera*>& stack_;
};

FrameState& S() {
  static FrameState s;
  static const bool registered = [] {
    StaticReset::Register(&s, [] {
      if (s.hook) FrameHooks::Remove(*s.hook);
      s.hook.reset();
      s.shots.clear();
      s.stats = {};
      s.overlays.clear();
      ScreenSurface::Release();
    });
    return true;
  }();
  (void)registered;
  return s;
}

// Hooks of the behaviours on `object`; a failure is logged with the object and the frame goes on.
template <class F>
void ForBehaviours(SceneObject* object, const char* hook, F&& fn) {
  if (!object->mayHaveRenderHooks()) return;
  std::vector<Ref<Behaviour>> targets;
  for (const auto& c : object->components()) {
    if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->IsActiveAndEnabled())
      targets.emplace_back(b);
  }
  for (auto& r : targets) {
    Behaviour* b = r.get();
    if (!b) continue;
    try {
      fn(b);
    } catch (const std::exception& e) {
      Log::Error(std::string(hook) + " failed: " + e.what(), object);
    } catch (...) {
      Log::Error(std::string(hook) + " failed", object);
    }
  }
}

bool Visible(const Renderer& r, const Camera& camera, const Frustum& frustum) {
  if (!r.IsActiveAndEnabled() || r.IsMarkedForDestroy()) return false;
  const SceneObject* o = r.sceneObject();
  if (!(static_cast<std::uint32_t>(camera.cullingMask) & (1u << (o->layer() & 31)))) return false;
  return frustum.Touches(r.bounds());
}

void WriteShots(FrameState& s) {
  const std::int64_t frame = Time::FrameCount();
  for (auto it = s.shots.begin(); it != s.shots.end();) {
    if (it->frame != frame) {
      ++it;
      continue;
    }
    std::shared_ptr<Texture> screen = FrameRenderer::CaptureScreen();
    const std::string png = screen ? screen->EncodeToPNG() : std::string();
    std::ofstream out(it->file, std::ios::binary | std::ios::trunc);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    if (png.empty() || !out) {
      Log::Error("Screenshot of frame " + std::to_string(frame) + " could not be written to " +
                 it->file.string());
    } else {
      Log::Info("Screenshot of frame " + std::to_string(frame) + " written to " +
                it->file.string());
    }
    it = s.shots.erase(it);
  }
}

}  // namespace

void FrameRenderer::Install() {
  FrameState& s = S();
  if (!s.hook) s.hook = FrameHooks::Add(FramePhase::Render, &FrameRenderer::RenderFrame);
}

void FrameRenderer::RenderFrame() {
  FrameState& s = S();
  s.stats = {};
  if (RenderContext::Acquire()) {
    bool rendered = false;
    for (Camera* c : Camera::AllCameras()) {
      Ref<Camera> ref(c);
      if (ref.usable() && c->IsActiveAndEnabled()) {
        RenderCamera(*c);
        rendered = true;
      }
    }
    if (s.overlay) s.overlay(rendered);
    auto overlays = s.overlays;  // an overlay may remove itself
    for (auto& [id, draw] : overlays) draw();
    gpu::SweepTextures();
  }
  RenderTexture::TrimPool(kPoolFrames);
  WriteShots(s);
}

void FrameRenderer::RenderCamera(Camera& camera) {
  FrameState& s = S();
  if (!RenderContext::Acquire()) return;
  if (camera.pixelRect().width < 1 || camera.pixelRect().height < 1) return;
  // A hook of this camera's render that renders it again would never end.
  if (std::find(s.rendering.begin(), s.rendering.end(), &camera) != s.rendering.end()) {
    Log::Error("Camera is already rendering; a render from its own hooks is skipped",
               camera.sceneObject());
    return;
  }
  RenderingScope scope(s.rendering, &camera);
  Ref<Camera> self(&camera);
  const Frustum frustum(camera.projectionMatrix() * camera.worldToCameraMatrix());
  // Hooks first, all of them, so no script runs while the list holds materials and meshes (a
  // hook may even render another camera). Without render hooks on any visible object none can
  // run, so nothing moves or goes before the draws and the checks made here still hold: then
  // renderers that only add draws are submitted as they are found, while their data is at hand.
  DrawList& list = s.list;
  auto startList = [&] {
    list.Clear();
    list.camera = &camera;
    list.cameraPosition = camera.transform()->position();
    list.cameraForward = camera.transform()->forward();
  };
  startList();
  std::vector<Renderer*>& candidates = s.candidates;
  candidates.clear();
  bool hooks = false;
  std::size_t submitted = 0;  // the first candidates, already in the list
  for (Renderer* r : EnabledRenderers()) {
    if (!r->CheckPlacement() || !Visible(*r, camera, frustum)) continue;
    candidates.push_back(r);
    hooks = hooks || r->sceneObject()->mayHaveRenderHooks();
    if (!hooks && submitted + 1 == candidates.size() && r->plainSubmit()) {
      r->Submit(list);
      ++submitted;
    }
  }
  std::vector<Ref<Renderer>> visible;
  if (hooks) {
    visible.assign(candidates.begin(), candidates.end());
    for (auto& ref : visible) {
      if (Renderer* r = ref.get(); r && self.usable())
        ForBehaviours(r->sceneObject(), "OnBeforeRender",
                      [&](Behaviour* b) { b->OnBeforeRender(&camera); });
    }
    if (!self.usable()) return;
  }
  const Rect px = camera.pixelRect();  // the hooks may have changed the camera
  if (px.width < 1 || px.height < 1) return;
  const Mat4 viewProj = camera.projectionMatrix() * camera.worldToCameraMatrix();
  if (hooks) {
    startList();
    for (auto& ref : visible) {
      Renderer* r = ref.get();
      if (ref.usable() && r->IsActiveAndEnabled() && r->CheckPlacement()) r->Submit(list);
    }
  } else {
    for (std::size_t i = submitted; i < candidates.size(); ++i) candidates[i]->Submit(list);
  }

  // Looked up after the hooks, which may change the camera's target.
  RenderTexture* target = camera.targetTexture ? camera.targetTexture.get() : ScreenSurface::Get();
  if (!target) return;
  SubmitTarget t;
  t.framebuffer = target->framebuffer();
  t.viewport = px;
  t.clear = camera.clearFlags;
  t.background = camera.backgroundColor;
  t.viewProj = viewProj;
  const SubmitResult done = SubmitDraws(list, t);
  s.stats.drawCalls += done.drawCalls;
  s.stats.batchedSprites += done.batchedItems;
  ForBehaviours(camera.sceneObject(), "OnAfterRender",
                [&](Behaviour* b) { b->OnAfterRender(&camera); });
}

std::shared_ptr<Texture> FrameRenderer::CaptureScreen() {
  RenderTexture* screen = ScreenSurface::Get();
  return screen ? screen->ToTexture() : nullptr;
}

bool FrameRenderer::RequestScreenshot(std::int64_t frame, std::filesystem::path file) {
  if (frame <= Time::FrameCount()) return false;
  Install();
  S().shots.push_back({frame, std::move(file)});
  return true;
}

void FrameRenderer::SetOverlayPass(void (*pass)(bool)) {
  S().overlay = pass;
}

const RenderStats& FrameRenderer::Stats() {
  return S().stats;
}

int FrameRenderer::AddOverlay(std::function<void()> draw) {
  FrameState& s = S();
  Install();
  s.overlays.emplace_back(s.nextOverlay, std::move(draw));
  return s.nextOverlay++;
}

void FrameRenderer::RemoveOverlay(int id) {
  std::erase_if(S().overlays, [id](const auto& o) { return o.first == id; });
}

}  // namespace engine
