/*
 * Translates one SDL event into input events, a new size or a quit request, and leaves acting on
 * them to the caller. Mouse and finger positions are both turned to a bottom-left origin, and the
 * left mouse button is reported a second time as touch 0. Mouse events that SDL makes up from
 * touches are dropped, so a finger is not counted twice. The finger id map is the state that lasts
 * between calls.
 */
#include <SDL2/SDL.h>

#include <map>

#include "engine/core/engine.h"
#include "engine/render/window.h"

namespace engine {
namespace {

// Touch fingers get ids from 1 up, so the mouse's touch (finger 0) never collides with them.
int FingerId(SDL_FingerID id, bool release) {
  auto& ids = StaticReset::Hold([] { return std::map<SDL_FingerID, int>{}; });
  auto it = ids.find(id);
  int n = 0;
  if (it != ids.end()) {
    n = it->second;
  } else {
    // One above the highest id in use: with 1 and 3 held, a new finger gets 4; with none held, 1.
    n = 1;
    for (const auto& [k, v] : ids) n = std::max(n, v + 1);
    ids[id] = n;
  }
  // Erased after the lookup, so the release event still carries the id the finger had while down.
  if (release) ids.erase(id);
  return n;
}

// Other buttons give -1, which the caller drops.
int Button(Uint8 sdl) {
  return sdl == SDL_BUTTON_LEFT     ? 0
         : sdl == SDL_BUTTON_RIGHT  ? 1
         : sdl == SDL_BUTTON_MIDDLE ? 2
                                    : -1;
}

}  // namespace

WindowEventMeaning TranslateWindowEvent(const SDL_Event& e, int width, int height) {
  WindowEventMeaning m;
  // With a height of 540, SDL's y of 0 at the top becomes 540.
  const auto flip = [&](float x, float y) { return Vec2(x, static_cast<float>(height) - y); };
  switch (e.type) {
    case SDL_QUIT:
      m.quit = true;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) m.quit = true;
      // SDL sends this event for size changes made by the user and by the program alike.
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        m.newWidth = e.window.data1;
        m.newHeight = e.window.data2;
      }
      break;
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // the finger events say it already
      const Vec2 p = flip(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      m.input.push_back(InputEvent::MouseMove(p));
      // Hovering moves only the mouse; touch 0 moves while the left button is held.
      if (e.motion.state & SDL_BUTTON_LMASK) m.input.push_back(InputEvent::TouchMove(0, p));
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int button = Button(e.button.button);
      if (e.button.which == SDL_TOUCH_MOUSEID || button < 0) break;
      const Vec2 p = flip(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      m.input.push_back(down ? InputEvent::MouseDown(button, p) : InputEvent::MouseUp(button, p));
      // The phone sees the left button as a finger.
      if (button == 0)
        m.input.push_back(down ? InputEvent::TouchDown(0, p) : InputEvent::TouchUp(0, p));
      break;
    }
    case SDL_MOUSEWHEEL:
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      m.input.push_back(InputEvent::MouseScroll(
          Vec2(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y))));
      break;
    // In a 960x540 window, a finger at (0.25, 0.25) lands at (240, 405) after the flip.
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions are fractions of the window.
      const Vec2 p =
          flip(e.tfinger.x * static_cast<float>(width), e.tfinger.y * static_cast<float>(height));
      const int id = FingerId(e.tfinger.fingerId, e.type == SDL_FINGERUP);
      m.input.push_back(e.type == SDL_FINGERDOWN     ? InputEvent::TouchDown(id, p)
                        : e.type == SDL_FINGERMOTION ? InputEvent::TouchMove(id, p)
                                                     : InputEvent::TouchUp(id, p));
      break;
    }
    case SDL_TEXTINPUT:
      m.input.push_back(InputEvent::Text(e.text.text));
      break;
    // These two keys yield no SDL text input, so they are passed on as control characters. SDL
    // repeats key-down events while a key is held, and each repeat adds another character.
    case SDL_KEYDOWN:
      if (e.key.keysym.sym == SDLK_BACKSPACE) m.input.push_back(InputEvent::Text("\b"));
      if (e.key.keysym.sym == SDLK_RETURN) m.input.push_back(InputEvent::Text("\n"));
      break;
    default:
      break;
  }
  return m;
}

}  // namespace engine
