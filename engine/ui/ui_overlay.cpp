// The overlay pass: after every camera rendered, overlay canvases draw over the screen in
// pixels, by sorting layer and order.
#include <glm/gtc/matrix_transform.hpp>

#include "engine/input/screen.h"
#include "engine/render/draw_submit.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/render_texture.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {

void RenderOverlays(bool camerasRendered) {
  std::vector<Canvas*> canvases;
  for (Canvas* c : Canvas::All()) {
    if (c->IsActiveAndEnabled() && !c->IsMarkedForDestroy() && c->isRootCanvas() &&
        c->drawsAsOverlay() && c->CheckPlacement())
      canvases.push_back(c);
  }
  if (canvases.empty()) return;
  RenderTexture* screen = ScreenSurface::Get();
  if (!screen) return;
  static DrawList list;
  list.Clear();
  list.camera = nullptr;
  list.cameraPosition = Vec3(0);
  list.cameraForward = Vec3(0, 0, 1);
  for (Canvas* c : canvases) c->SubmitOverlay(list);
  const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
  SubmitTarget t;
  t.framebuffer = screen->framebuffer();
  t.viewport = {0, 0, w, h};
  // Nothing drew the screen this frame: start from black rather than the last frame.
  t.clear = camerasRendered ? ClearFlags::DepthOnly : ClearFlags::Color;
  t.background = {0, 0, 0, 1};
  t.viewProj = glm::ortho(0.f, w, 0.f, h, -1e6f, 1e6f);
  SubmitDraws(list, t);
}

}  // namespace

void InstallUiOverlay() {
  FrameRenderer::SetOverlayPass(&RenderOverlays);
}

}  // namespace engine
