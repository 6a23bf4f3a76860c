/*
 * Feeds hand-built SDL events to TranslateWindowEvent and checks the input list, quit flag and new
 * size it returns, so no window has to be opened. Small builders fill in just the event fields a
 * case needs, and ExpectEvents compares the result with the wanted list in order. The translator
 * remembers which finger ids are down between calls, so the down, move and up calls of the touch
 * test depend on their order.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/window.h"

namespace {

using engine::InputEvent;
using engine::InputEventKind;
using engine::TranslateWindowEvent;

// x and y are window pixels counted from the top, as SDL reports them. The default device id 0
// stands for an ordinary mouse; pass SDL_TOUCH_MOUSEID for an event SDL derived from a touch.
SDL_Event Button(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  e.button.which = which;
  return e;
}

// state is the mask of buttons held during the move, such as SDL_BUTTON_LMASK, not a button
// number.
SDL_Event Motion(int x, int y, Uint32 state, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.state = state;
  e.motion.which = which;
  return e;
}

// x and y are fractions of the window from 0 to 1, not pixels, and id is SDL's own finger id, not
// the engine's finger number.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// Order counts, and so does the length: the size check returns early so that want[i] can't run
// past its end. That return leaves only this helper, and the calling test goes on. The text field
// isn't compared.
void ExpectEvents(const std::vector<InputEvent>& got, const std::vector<InputEvent>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].kind, want[i].kind) << i;
    EXPECT_EQ(got[i].finger, want[i].finger) << i;
    EXPECT_EQ(got[i].button, want[i].button) << i;
    EXPECT_EQ(got[i].position, want[i].position) << i;
  }
}

// The left button is the mouse and finger 0, positions measured from the bottom; other buttons
// are the mouse only; moves with the left button held move the finger.
TEST(WindowEvents, MouseBecomesMouseStateAndTheFirstFinger) {
  // The height of 50 turns y 20 into 50 - 20 = 30. The mouse event comes before the touch event.
  ExpectEvents(
      TranslateWindowEvent(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20), 100, 50).input,
      {InputEvent::MouseDown(0, {10, 30}), InputEvent::TouchDown(0, {10, 30})});
  ExpectEvents(TranslateWindowEvent(Motion(12, 25, SDL_BUTTON_LMASK), 100, 50).input,
               {InputEvent::MouseMove({12, 25}), InputEvent::TouchMove(0, {12, 25})});
  // With no button held there is no finger to move, so the mouse move stands alone.
  ExpectEvents(TranslateWindowEvent(Motion(12, 25, 0), 100, 50).input,
               {InputEvent::MouseMove({12, 25})});
  ExpectEvents(
      TranslateWindowEvent(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 12, 25), 100, 50).input,
      {InputEvent::MouseUp(0, {12, 25}), InputEvent::TouchUp(0, {12, 25})});
  // SDL's right button becomes button 1, at y 50 - 1 = 49, with no touch beside it.
  ExpectEvents(
      TranslateWindowEvent(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 1), 100, 50).input,
      {InputEvent::MouseDown(1, {1, 49})});
  // Mouse events SDL makes up from touches are left out: the finger events carry them.
  EXPECT_TRUE(TranslateWindowEvent(
                  Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5, SDL_TOUCH_MOUSEID), 100, 50)
                  .input.empty());
}

// Touch fingers get their own ids from 1, kept while down; positions are window fractions.
TEST(WindowEvents, FingersBecomeTouches) {
  // Expected position: 0.5 * 200 = 100 across and (1 - 0.25) * 100 = 75 up.
  auto down = TranslateWindowEvent(Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f), 200, 100).input;
  ASSERT_EQ(down.size(), 1u);
  EXPECT_EQ(down[0].kind, InputEventKind::TouchDown);
  EXPECT_GE(down[0].finger, 1);
  EXPECT_EQ(down[0].position, (engine::Vec2{100, 75}));
  // Finger 77 is still down here, so 91 must get a different number.
  auto other = TranslateWindowEvent(Finger(SDL_FINGERDOWN, 91, 0, 0), 200, 100).input;
  EXPECT_NE(other[0].finger, down[0].finger);
  auto move = TranslateWindowEvent(Finger(SDL_FINGERMOTION, 77, 0.5f, 0.5f), 200, 100).input;
  EXPECT_EQ(move[0].finger, down[0].finger);
  auto up = TranslateWindowEvent(Finger(SDL_FINGERUP, 77, 0.5f, 0.5f), 200, 100).input;
  EXPECT_EQ(up[0].kind, InputEventKind::TouchUp);
  EXPECT_EQ(up[0].finger, down[0].finger);
  // The ids outlive this test, so the second finger is lifted too and none stays down for later
  // calls.
  TranslateWindowEvent(Finger(SDL_FINGERUP, 91, 0, 0), 200, 100);
}

// Closing the window asks to quit; a resize reports the new size.
TEST(WindowEvents, CloseQuitsAndResizeReportsTheSize) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_TRUE(TranslateWindowEvent(quit, 10, 10).quit);
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  EXPECT_TRUE(TranslateWindowEvent(close, 10, 10).quit);
  SDL_Event resize{};
  resize.type = SDL_WINDOWEVENT;
  resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  resize.window.data1 = 640;
  resize.window.data2 = 360;
  // The 10 x 10 passed in is the size before the change; the reported one must come from data1 and
  // data2.
  const auto m = TranslateWindowEvent(resize, 10, 10);
  EXPECT_FALSE(m.quit);
  EXPECT_EQ(m.newWidth, 640);
  EXPECT_EQ(m.newHeight, 360);
}

}  // namespace

// Typed text and the erase and enter keys become text events for the input fields.
TEST(WindowEvents, KeyboardBecomesText) {
  SDL_Event typed{};
  typed.type = SDL_TEXTINPUT;
  // The bytes are an h and a two-byte UTF-8 letter, which must arrive together as one text event.
  // The bound keeps the copy within SDL's fixed array.
  std::snprintf(typed.text.text, sizeof typed.text.text, "%s", "h\xc3\xa9");
  SDL_Event erase{};
  erase.type = SDL_KEYDOWN;
  erase.key.keysym.sym = SDLK_BACKSPACE;
  SDL_Event enter{};
  enter.type = SDL_KEYDOWN;
  enter.key.keysym.sym = SDLK_RETURN;
  const std::vector<std::pair<SDL_Event, std::string>> cases = {
      {typed, "h\xc3\xa9"}, {erase, "\b"}, {enter, "\n"}};
  for (const auto& [event, text] : cases) {
    const auto got = TranslateWindowEvent(event, 100, 50).input;
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, InputEventKind::Text);
    EXPECT_EQ(got[0].text, text);
  }
}
