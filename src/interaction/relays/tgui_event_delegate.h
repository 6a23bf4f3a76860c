// Turns the press, drag, click and double-click messages of a pointer-event source that messages
// objects by name into five events carrying pixel offsets of the first touch. Without a touch
// (a mouse) the mouse position stands in and the movement since the previous frame is zero.
#pragma once

#include "engine/core/component.h"
#include "engine/core/message.h"
#include "engine/core/value_types.h"
#include "src/foundation/core/event.h"

namespace mossbay {

class TGUIEventDelegate : public engine::Behaviour {
 public:
  using EventParams = Event<TGUIEventDelegate*>;
  EventParams OnTouchBegin, OnTouchEnd, OnMoving, OnDoubleTouch, OnSingleClick;
  engine::Vec2 PixelTouchBeginPos{0};
  engine::Vec2 PixelLastTouchPos{0};
  engine::Vec2 PixelOffsetPos{0};
  engine::Vec2 PixelTotalOffsetPos{0};

  // "OnPress"(bool), "OnDrag"(delta, not used), "OnClick"(), "OnDoubleClick"().
  void OnPress(const engine::MessageArg& arg);
  void OnDrag(const engine::MessageArg& arg);
  void OnClick();
  void OnDoubleClick();
  void RemoveEventFocus() {}

 private:
  void Track();
  void Raise(EventParams& e) {
    if (e.HasSubscribers()) e.Raise(this);
  }
};

}  // namespace mossbay
