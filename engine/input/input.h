// Touches and the mouse as seen by the frame: sampled once per frame in FramePhase::Input from
// the raw events fed since the previous frame (by the host, the device side, tests or a timed
// input script). "Down" and "up" flags hold for exactly the frame in which they were sampled;
// a touch that did not move during a frame is Stationary, and an ended or canceled touch is
// listed for that one frame, then gone. Each finger or mouse button shows one transition per
// frame, so a press and release fed between two frames show over two frames.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_event.h"
#include "engine/input/touch.h"

namespace engine {

class Input {
 public:
  static constexpr int kMouseButtonCount = 3;  // 0 left, 1 right, 2 middle

  // Hooks sampling into FramePhase::Input. Calling it again replaces the hook, so there is
  // always exactly one (also after the hooks were cleared).
  static void Install();
  // Queues a raw event for the next sample. Any thread.
  static void Feed(const InputEvent& event);
  // Takes the queued and scripted events due now and updates the frame's state. The frame hook
  // calls it; main thread.
  static void Sample();

  static int TouchCount();
  // The touch at `index` (in the order the fingers went down); out of range: a default touch
  // with finger id -1, and an error in the log.
  static Touch GetTouch(int index);
  static const std::vector<Touch>& Touches();

  static bool GetMouseButton(int button);      // held
  static bool GetMouseButtonDown(int button);  // went down this frame
  static bool GetMouseButtonUp(int button);    // went up this frame
  static Vec2 MousePosition();                 // screen pixels from the bottom-left corner
  static Vec2 MouseScrollDelta();              // scrolled during this frame
  // True while the mouse state above comes from the first touch (as a device reports a touch
  // as mouse button 0 too), so pointer code does not count the same press twice.
  static bool MouseFromTouch();
  // Text typed during this frame (from the window's keyboard or the input script); "\b"
  // erases a character, "\n" submits.
  static const std::string& InputString();
  // Runs after every sample, in the same frame phase (the UI's pointer events). One listener.
  static void SetAfterSample(void (*listener)());

  // Off: while one finger is down, other fingers are ignored. On by default.
  static bool MultiTouchEnabled();
  static void SetMultiTouchEnabled(bool enabled);

  // Schedules a timed input script (format in input_script.h), replacing any earlier one.
  // False with `error` set when it is malformed; the earlier script then stays.
  static bool LoadScript(std::string_view text, std::string* error);
  static bool LoadScriptFile(const std::filesystem::path& path, std::string* error);
  // Scripted events not yet fed.
  static std::size_t PendingScriptEvents();
  static void ClearScript();

 private:
  Input() = delete;
};

// Describes the input types (Touch) in the type registry.
void RegisterInputTypes();

}  // namespace engine
