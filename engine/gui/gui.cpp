/*
 * Runs the registered drawers and the gizmos inside one ImGui frame and renders the result into
 * the screen's framebuffer. Adding a drawer or recording a gizmo registers a single overlay
 * callback with the frame renderer, and that callback drives all the rest. The ImGui context and
 * its GL backend are created on the first frame that has something to draw, not at registration.
 * All of it shares one state object, which a static reset tears down.
 */
#include "engine/gui/gui.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/gui/gizmos.h"
#include "engine/gui/gui_input.h"
#include "engine/input/screen.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/render_context.h"
#include "engine/render/render_texture.h"

#include <GLES3/gl3.h>

namespace engine {
namespace {

struct GuiState {
  std::vector<std::pair<Gui::DrawerId, std::function<void()>>> drawers;
  Gui::DrawerId nextId = 1;
  std::optional<int> overlay;
  ImGuiContext* context = nullptr;
  bool backend = false;
  bool pointerOver = false;
  std::int64_t frames = 0;

  // The backend shuts down before its context is destroyed, and only while a render context exists
  // for its GL calls. The id counter is left running, so an id kept from before the reset cannot
  // remove a newer drawer.
  void Reset() {
    if (overlay) FrameRenderer::RemoveOverlay(*overlay);
    overlay.reset();
    drawers.clear();
    if (context) {
      ImGui::SetCurrentContext(context);
      if (backend && RenderContext::Available()) ImGui_ImplOpenGL3_Shutdown();
      ImGui::DestroyContext(context);
    }
    context = nullptr;
    backend = false;
    pointerOver = false;
    frames = 0;
  }
};

GuiState& S() {
  // Never deleted, so it stays valid while other statics are destroyed at exit.
  static GuiState* state = new GuiState();
  static const bool registered = [] {
    StaticReset::Register(state, [] { state->Reset(); });
    return true;
  }();
  (void)registered;
  return *state;
}

bool EnsureContext(GuiState& s) {
  if (!s.context) {
    s.context = ImGui::CreateContext();
    ImGui::SetCurrentContext(s.context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing of the GUI is stored
    io.LogFilename = nullptr;
    io.Fonts->AddFontDefault();
    ImGui::StyleColorsDark();
  }
  ImGui::SetCurrentContext(s.context);
  // Tracked apart from the context: if the start fails, the next frame tries again with the same
  // context.
  if (!s.backend) {
    if (!ImGui_ImplOpenGL3_Init("#version 300 es")) {
      Log::Error("The GUI could not start its GL ES 3 drawing");
      return false;
    }
    s.backend = true;
  }
  return true;
}

void LogRecovery(void*, const char* fmt, ...) {
  char text[256];
  va_list args;
  va_start(args, fmt);
  // Longer messages are cut to 255 characters and the ending NUL.
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  Log::Error(std::string("GUI: ") + text);
}

void DrawOverlay() {
  GuiState& s = S();
  if (s.drawers.empty() && !Gizmos::HasShapes()) {
    // No ImGui frame runs to refresh this, so an old true would keep claiming the pointer.
    s.pointerOver = false;
    return;
  }
  RenderTexture* screen = ScreenSurface::Get();
  if (!screen || !EnsureContext(s)) return;
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize =
      ImVec2(static_cast<float>(screen->width()), static_cast<float>(screen->height()));
  // ImGui needs a time step above zero, even when the clock did not advance.
  io.DeltaTime = std::max(Time::UnscaledDeltaTime(), 1e-4f);
  // The built-in face is 13 pixels high: whole steps larger on tall screens keep it readable.
  io.FontGlobalScale = std::max(1.f, std::floor(io.DisplaySize.y / 540.f));
  // Needs DisplaySize set above to flip y, and must come before NewFrame, which reads the pointer.
  detail::FeedPointer(io);
  ImGui_ImplOpenGL3_NewFrame();
  ImGui::NewFrame();
  detail::DrawGizmos(ImGui::GetBackgroundDrawList());
  // Working on a copy means a drawer added now first runs next frame, and one removed now may
  // still run in this one.
  auto drawers = s.drawers;  // a drawer may add or remove drawers
  for (auto& [id, draw] : drawers) {
    try {
      draw();
    } catch (const std::exception& e) {
      Log::Error(std::string("GUI drawer failed: ") + e.what());
      // Closes the windows and style pushes the failed drawer left open, so the next drawer and
      // Render find balanced stacks.
      ImGui::ErrorCheckEndFrameRecover(&LogRecovery);
    } catch (...) {
      Log::Error("GUI drawer failed");
      ImGui::ErrorCheckEndFrameRecover(&LogRecovery);
    }
  }
  s.pointerOver = io.WantCaptureMouse;
  ImGui::Render();
  // The caller's framebuffer binding is put back after drawing.
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, screen->framebuffer());
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  ++s.frames;
}

}  // namespace

void Gui::EnsureOverlay() {
  GuiState& s = S();
  if (!s.overlay) s.overlay = FrameRenderer::AddOverlay(&DrawOverlay);
}

Gui::DrawerId Gui::AddDrawer(std::function<void()> draw) {
  GuiState& s = S();
  EnsureOverlay();
  s.drawers.emplace_back(s.nextId, std::move(draw));
  return s.nextId++;
}

void Gui::RemoveDrawer(DrawerId id) {
  std::erase_if(S().drawers, [id](const auto& d) { return d.first == id; });
}

std::size_t Gui::DrawerCount() {
  return S().drawers.size();
}
bool Gui::PointerOverGui() {
  return S().pointerOver;
}
std::int64_t Gui::FramesDrawn() {
  return S().frames;
}

}  // namespace engine
