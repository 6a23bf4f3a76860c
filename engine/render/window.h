// The window mode: an SDL2 window with a GL ES 3 context that becomes the render context, shows
// each frame's screen and turns the window's mouse and touch events into the engine's input.
// Closing the window asks the engine to quit.
#pragma once

#include <string>
#include <vector>

#include "engine/input/input_event.h"

union SDL_Event;

namespace engine {

struct WindowSettings {
  int width = 960;
  int height = 540;
  std::string title = "mossbay";
};

class Window {
 public:
  // Opens the window before anything is drawn: the render context is then the window's. Sets
  // the screen size to the window's and hooks event handling and presenting into the frame.
  // False with `error` set when SDL, the window or the context cannot be had.
  static bool Open(const WindowSettings& settings, std::string* error);
  static bool IsOpen();
  // Handles pending window events (the frame does this in its input phase).
  static void PumpEvents();
  // Shows the screen's last frame (the frame does this after its cameras rendered).
  static void Present();
  static void Close();

 private:
  Window() = delete;
};

// What one SDL event means to the engine: input events (positions from the bottom-left of a
// window `height` pixels high), a new screen size, or a quit request.
struct WindowEventMeaning {
  std::vector<InputEvent> input;
  bool quit = false;
  int newWidth = 0, newHeight = 0;  // set when the window's size changed
};
WindowEventMeaning TranslateWindowEvent(const SDL_Event& event, int width, int height);

}  // namespace engine
