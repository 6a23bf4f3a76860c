/*
 * Keeps one SDL window and its GL context in process-wide state and ties them to the frame loop.
 * Opening makes the context current, hands it to the render context, sizes the screen and
 * registers two frame hooks. The first drains SDL's queue as a frame begins and passes what the
 * translator makes of each event to the input, the screen or the engine. The second copies the
 * rendered screen to the window and swaps buffers.
 */
#include "engine/render/window.h"

#include <SDL2/SDL.h>

#include "engine/core/engine.h"
#include "engine/core/frame_hooks.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/gles.h"
#include "engine/render/render_context.h"
#include "engine/render/render_texture.h"

namespace engine {
namespace {

// The hook ids are kept so that Close can take both callbacks out of the frame again.
struct WindowState {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  FrameHookId input = 0, present = 0;
};

// The window outlives engine runs, like the render context it carries.
WindowState& S() {
  static WindowState s;
  return s;
}

// Returns false so that a caller can fail in one statement; `error` may be null.
bool Fail(std::string* error, std::string why) {
  if (error) *error = why + ": " + SDL_GetError();
  return false;
}

}  // namespace

bool Window::Open(const WindowSettings& settings, std::string* error) {
  WindowState& s = S();
  if (s.window) return true;
  // The window's context has to be the one everything is drawn with, so opening is refused once
  // another render context exists.
  if (RenderContext::Available())
    return Fail(error, "the window must open before anything is drawn");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return Fail(error, "SDL cannot start its video");
  // SDL reads these attributes when it creates the window and the context, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  s.window =
      SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       settings.width, settings.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
  if (!s.window) {
    SDL_Quit();
    return Fail(error, "no window");
  }
  s.context = SDL_GL_CreateContext(s.window);
  if (!s.context || SDL_GL_MakeCurrent(s.window, s.context) != 0) {
    SDL_DestroyWindow(s.window);
    s.window = nullptr;
    SDL_Quit();
    return Fail(error, "no GL ES 3 context in the window");
  }
  std::string why;
  if (!RenderContext::UseCurrent(&why)) {
    if (error) *error = why;
    return false;
  }
  int w = 0, h = 0;
  // The drawable size is in pixels, the unit the blit in Present works in.
  SDL_GL_GetDrawableSize(s.window, &w, &h);
  Screen::SetSize(w, h);
  Input::Install();
  s.input = FrameHooks::Add(FramePhase::BeginFrame, &Window::PumpEvents);
  FrameRenderer::Install();  // cameras render before the frame is shown
  s.present = FrameHooks::Add(FramePhase::Render, &Window::Present);
  return true;
}

bool Window::IsOpen() {
  return S().window != nullptr;
}

void Window::PumpEvents() {
  WindowState& s = S();
  if (!s.window) return;
  SDL_Event e;
  // The screen size is read again for each event, so positions queued after a resize are flipped
  // with the new height.
  while (SDL_PollEvent(&e)) {
    WindowEventMeaning m = TranslateWindowEvent(e, Screen::Width(), Screen::Height());
    for (const InputEvent& in : m.input) Input::Feed(in);
    // The translated size only signals a change; the size stored is the drawable's. A zero width
    // or height leaves the screen as it was.
    if (m.newWidth > 0 && m.newHeight > 0) {
      int w = 0, h = 0;
      SDL_GL_GetDrawableSize(s.window, &w, &h);
      Screen::SetSize(w, h);
    }
    if (m.quit) Engine::RequestQuit();
  }
}

void Window::Present() {
  WindowState& s = S();
  RenderTexture* screen = ScreenSurface::Get();
  if (!s.window || !screen) return;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(s.window, &w, &h);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, screen->framebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Nearest filtering scales when the sizes differ: a 960x540 screen in a 1920x1080 window turns
  // each pixel into a 2x2 block.
  glBlitFramebuffer(0, 0, screen->width(), screen->height(), 0, 0, w, h, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  gles::CheckErrors("window present");
  SDL_GL_SwapWindow(s.window);
}

void Window::Close() {
  WindowState& s = S();
  if (!s.window) return;
  // With both hooks gone, later frames neither poll events nor present.
  FrameHooks::Remove(s.input);
  FrameHooks::Remove(s.present);
  // The context stays: GL objects made in it are still referenced until the process ends.
  SDL_HideWindow(s.window);
}

}  // namespace engine
