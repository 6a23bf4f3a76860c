// Private to the input module: turns the raw events of one frame into that frame's touches and
// mouse state. Each finger or button shows one transition per frame: a press is seen for a
// whole frame before its release, so events a frame cannot show wait for the next one.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/input/input_event.h"
#include "engine/input/touch.h"

namespace engine::detail {

class InputSampler {
 public:
  static constexpr int kMouseButtonCount = 3;
  // A press released within this time, then pressed again within it near the same place,
  // counts as a further tap.
  static constexpr double kTapSeconds = 0.5;
  static constexpr std::size_t kMaxTextPerFrame = 1 << 16;

  struct Settings {
    double now = 0;          // unscaled seconds of this frame
    bool multiTouch = true;  // false: a second finger is ignored while one is down
    float tapSlopPixels = 40;
  };

  // Starts a frame and applies `events` in order. Returns the events left for the next frame.
  std::vector<InputEvent> Sample(const std::vector<InputEvent>& events, const Settings& settings);
  void Clear() { *this = InputSampler{}; }

  const std::vector<Touch>& touches() const { return touches_; }
  bool Held(int button) const { return InRange(button) && held_[button]; }
  bool Down(int button) const { return InRange(button) && down_[button]; }
  bool Up(int button) const { return InRange(button) && up_[button]; }
  Vec2 mousePosition() const { return mouse_; }
  Vec2 scrollDelta() const { return scroll_; }
  const std::string& text() const { return text_; }
  // True while the mouse state comes from the first touch, not from a mouse.
  bool mouseFromTouch() const { return mouseFromTouch_; }

 private:
  struct Finger {
    Touch touch;
    double lastChange = 0;
    double beganAt = 0;
    Vec2 beganPosition{0};
    bool changed = false;
  };
  struct Tap {
    bool valid = false;
    Vec2 position{0};
    double endedAt = 0;
    int count = 0;
  };

  static bool InRange(int button) { return button >= 0 && button < kMouseButtonCount; }
  Finger* FindFinger(int id);
  // False when the event has to wait for the next frame.
  bool ApplyTouch(const InputEvent& e, const Settings& settings);
  bool ApplyMouse(const InputEvent& e);
  void Release(Finger& f, const InputEvent& e, TouchPhase phase, const Settings& settings);
  int TapCountAt(Vec2 position, const Settings& settings) const;

  std::vector<Finger> fingers_;  // in the order they went down
  std::vector<Touch> touches_;
  Tap lastTap_;
  std::array<bool, kMouseButtonCount> held_{};
  std::array<bool, kMouseButtonCount> down_{};
  std::array<bool, kMouseButtonCount> up_{};
  Vec2 mouse_{0};
  Vec2 scroll_{0};
  std::string text_;               // typed this frame
  bool touchHoldsButton_ = false;  // mouse button 0 is down because of the first touch
  bool mouseFromTouch_ = false;
};

}  // namespace engine::detail
