/*
 * Sampling a frame has four stages: clear what lasted one frame, apply the events in order, let
 * the oldest finger drive mouse button 0, then copy the fingers into the touch list the getters
 * expose. Fingers, held buttons, the mouse position and the last tap carry over between frames.
 * ApplyTouch and ApplyMouse report whether an event fits this frame; Sample hands back those that
 * don't, and the caller must feed them first next time to keep their order.
 */
#include "engine/input/input_sampler.h"

#include <algorithm>

#include <glm/geometric.hpp>

namespace engine::detail {
namespace {

bool IsOver(TouchPhase p) {
  return p == TouchPhase::Ended || p == TouchPhase::Canceled;
}

bool IsTouch(InputEventKind k) {
  return k == InputEventKind::TouchDown || k == InputEventKind::TouchMove ||
         k == InputEventKind::TouchUp || k == InputEventKind::TouchCancel;
}

}  // namespace

InputSampler::Finger* InputSampler::FindFinger(int id) {
  for (auto& f : fingers_) {
    if (f.touch.fingerId == id) return &f;
  }
  return nullptr;
}

std::vector<InputEvent> InputSampler::Sample(const std::vector<InputEvent>& events,
                                             const Settings& settings) {
  // Touches that ended last frame are gone; the rest stand still until an event moves them.
  std::erase_if(fingers_, [](const Finger& f) { return IsOver(f.touch.phase); });
  for (auto& f : fingers_) {
    f.touch.phase = TouchPhase::Stationary;
    f.touch.deltaPosition = Vec2{0};
    f.changed = false;
  }
  down_.fill(false);
  up_.fill(false);
  scroll_ = Vec2{0};
  text_.clear();

  // Once a finger or button made its transition for this frame, or had an event held back,
  // its later events wait too, so that they keep their order. Moves and scrolls never wait:
  // a held-back button event leaves its position behind as a move.
  std::vector<int> blockedFingers;
  std::array<bool, kMouseButtonCount> blockedButtons{};
  std::vector<InputEvent> later;
  for (const InputEvent& e : events) {
    if (IsTouch(e.kind)) {
      bool blocked =
          std::find(blockedFingers.begin(), blockedFingers.end(), e.finger) != blockedFingers.end();
      // A down, move and up of one finger in one batch take two frames: the first shows Began and
      // returns the move and the up, the second applies both and shows Ended with their combined
      // delta.
      if (blocked || !ApplyTouch(e, settings)) {
        later.push_back(e);
        if (!blocked) blockedFingers.push_back(e.finger);
        continue;
      }
      // Null when the event was dropped, such as a move of a finger that isn't down. Moved doesn't
      // block, so several moves add up within a frame.
      const Finger* f = FindFinger(e.finger);
      if (f && (f->touch.phase == TouchPhase::Began || IsOver(f->touch.phase))) {
        blockedFingers.push_back(e.finger);
      }
      continue;
    }
    if (e.kind == InputEventKind::Text) {
      // A frame keeps a bounded amount of typing; the rest is dropped.
      if (text_.size() + e.text.size() <= kMaxTextPerFrame) text_ += e.text;
      continue;
    }
    bool isButton = e.kind == InputEventKind::MouseDown || e.kind == InputEventKind::MouseUp;
    // Buttons out of range must not reach the indexing below; ApplyMouse drops them.
    if (!isButton || !InRange(e.button)) {
      ApplyMouse(e);
      continue;
    }
    if (blockedButtons[e.button] || !ApplyMouse(e)) {
      if (e.hasPosition) mouse_ = e.position;
      InputEvent rest = e;
      // Without this, replaying the event next frame would pull the mouse back over moves that
      // came after it.
      rest.hasPosition = false;
      later.push_back(rest);
      blockedButtons[e.button] = true;
    } else if (down_[e.button] || up_[e.button]) {
      blockedButtons[e.button] = true;
    }
  }

  // As on a device, the first touch also drives mouse button 0 and the mouse position, unless
  // a mouse holds that button already.
  if (!fingers_.empty()) {
    const Finger& first = fingers_.front();
    // Began lasts one frame, so a touch that finds the button held or just released doesn't take
    // it over later.
    if (first.touch.phase == TouchPhase::Began && !held_[0] && !up_[0]) {
      held_[0] = down_[0] = true;
      touchHoldsButton_ = true;
    } else if (touchHoldsButton_ && IsOver(first.touch.phase) && !down_[0]) {
      held_[0] = false;
      up_[0] = true;
      touchHoldsButton_ = false;
      mouse_ = first.touch.position;
    }
    if (touchHoldsButton_) {
      mouse_ = first.touch.position;
      mouseFromTouch_ = true;
    }
  } else if (touchHoldsButton_) {
    // Reached when button 0 also went down in the frame the touch ended, which put off the release
    // until no finger was left.
    held_[0] = false;
    up_[0] = true;
    touchHoldsButton_ = false;
  }

  touches_.clear();
  for (auto& f : fingers_) {
    if (f.touch.phase == TouchPhase::Began) {
      f.touch.deltaTime = 0;
    } else {
      // Only a change restarts the clock: a finger that began at 1.0 s, rests at 1.1 and moves at
      // 1.2 reports 0.1, then 0.2, and 0.1 again at 1.3.
      f.touch.deltaTime = static_cast<float>(settings.now - f.lastChange);
      if (f.changed) f.lastChange = settings.now;
    }
    touches_.push_back(f.touch);
  }
  return later;
}

bool InputSampler::ApplyTouch(const InputEvent& e, const Settings& settings) {
  Finger* f = FindFinger(e.finger);
  switch (e.kind) {
    case InputEventKind::TouchDown: {
      // An ended finger with the same id still sits in the list, so its new down waits until the
      // next frame removes it.
      if (f) return !IsOver(f->touch.phase);  // a second down of a held finger is dropped
      if (!settings.multiTouch && !fingers_.empty()) {
        bool allOver = std::all_of(fingers_.begin(), fingers_.end(),
                                   [](const Finger& g) { return IsOver(g.touch.phase); });
        return !allOver;  // wait for the ended one to go; ignore it while one is held
      }
      Finger n;
      n.touch.fingerId = e.finger;
      n.touch.phase = TouchPhase::Began;
      n.touch.position = e.position;
      n.touch.tapCount = TapCountAt(e.position, settings);
      n.lastChange = n.beganAt = settings.now;
      n.beganPosition = e.position;
      fingers_.push_back(n);
      return true;
    }
    case InputEventKind::TouchMove:
      if (!f) return true;  // not down (or ignored): dropped
      if (f->touch.phase == TouchPhase::Began) return false;
      if (e.position != f->touch.position) {
        f->touch.deltaPosition += e.position - f->touch.position;
        f->touch.position = e.position;
        f->touch.phase = TouchPhase::Moved;
        f->changed = true;
      }
      return true;
    case InputEventKind::TouchUp:
    case InputEventKind::TouchCancel:
      if (!f) return true;
      if (f->touch.phase == TouchPhase::Began) return false;
      Release(*f, e, e.kind == InputEventKind::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled,
              settings);
      return true;
    default:
      return true;
  }
}

void InputSampler::Release(Finger& f, const InputEvent& e, TouchPhase phase,
                           const Settings& settings) {
  f.touch.deltaPosition += e.position - f.touch.position;
  f.touch.position = e.position;
  f.touch.phase = phase;
  f.changed = true;
  bool quick = settings.now - f.beganAt <= kTapSeconds;
  // Only the start and end points count, so a finger that wandered off and returned can still be a
  // tap.
  bool still = glm::distance(e.position, f.beganPosition) <= settings.tapSlopPixels;
  if (phase == TouchPhase::Ended && quick && still) {
    lastTap_ = {true, e.position, settings.now, f.touch.tapCount};
  } else {
    lastTap_ = Tap{};
  }
}

// With the default 40 pixel slop, a tap ended at 1.0 s followed by a down 10 pixels away at 1.3 s
// gives 2; at 1.6 s it gives 1. Release stores the count, so the next quick tap gives 3.
int InputSampler::TapCountAt(Vec2 position, const Settings& settings) const {
  if (!lastTap_.valid || settings.now - lastTap_.endedAt > kTapSeconds) return 1;
  if (glm::distance(position, lastTap_.position) > settings.tapSlopPixels) return 1;
  return lastTap_.count + 1;
}

bool InputSampler::ApplyMouse(const InputEvent& e) {
  // Even a dropped mouse event clears the flag; Sample sets it again while a touch holds the
  // button.
  mouseFromTouch_ = false;
  switch (e.kind) {
    case InputEventKind::MouseMove:
      mouse_ = e.position;
      return true;
    case InputEventKind::MouseScroll:
      scroll_ += e.scroll;
      return true;
    case InputEventKind::MouseDown:
      if (!InRange(e.button) || held_[e.button]) return true;  // dropped
      if (up_[e.button]) return false;
      if (e.hasPosition) mouse_ = e.position;
      held_[e.button] = down_[e.button] = true;
      return true;
    case InputEventKind::MouseUp:
      if (!InRange(e.button) || !held_[e.button]) return true;
      if (down_[e.button]) return false;
      if (e.hasPosition) mouse_ = e.position;
      held_[e.button] = false;
      up_[e.button] = true;
      return true;
    default:
      return true;
  }
}

}  // namespace engine::detail
