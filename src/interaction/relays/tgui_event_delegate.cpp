/*
 * Tracks one pointer from press to release in pixel fields, then raises events that pass the
 * delegate itself, so subscribers read the offsets from it. A press stores the origin that later
 * drags and the release measure from.
 */
#include "src/interaction/relays/tgui_event_delegate.h"

#include "engine/input/input.h"

namespace mossbay {
namespace {

// Touch 0's position and its movement since the previous frame; the mouse when no finger is
// down.
void FirstTouch(engine::Vec2* position, engine::Vec2* delta) {
  if (engine::Input::TouchCount() > 0) {
    const engine::Touch t = engine::Input::GetTouch(0);
    *position = t.position;
    *delta = t.deltaPosition;
    return;
  }
  *position = engine::Input::MousePosition();
  *delta = engine::Vec2(0);
}

}  // namespace

void TGUIEventDelegate::Track() {
  engine::Vec2 position, delta;
  FirstTouch(&position, &delta);
  PixelOffsetPos = delta;
  PixelLastTouchPos = position;
  // Measured from the press, not the last frame: pressed at (100, 200) and now at (130, 180) gives
  // (30, -20).
  PixelTotalOffsetPos = PixelLastTouchPos - PixelTouchBeginPos;
}

void TGUIEventDelegate::OnPress(const engine::MessageArg& arg) {
  const bool* pressed = std::get_if<bool>(&arg);
  // A message carrying false, or no bool at all, is handled as a release.
  if (pressed && *pressed) {
    engine::Vec2 position, delta;
    FirstTouch(&position, &delta);
    PixelTouchBeginPos = PixelLastTouchPos = position;
    Raise(OnTouchBegin);
    return;
  }
  Track();
  Raise(OnTouchEnd);
}

void TGUIEventDelegate::OnDrag(const engine::MessageArg&) {
  Track();
  Raise(OnMoving);
}

void TGUIEventDelegate::OnClick() {
  Raise(OnSingleClick);
}

void TGUIEventDelegate::OnDoubleClick() {
  Raise(OnDoubleTouch);
}

}  // namespace mossbay
