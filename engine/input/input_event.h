// The raw input events the host, the device side, tests and input scripts feed.
#pragma once

#include <string>

#include "engine/core/value_types.h"

namespace engine {

enum class InputEventKind {
  TouchDown,
  TouchMove,
  TouchUp,
  TouchCancel,
  MouseDown,
  MouseUp,
  MouseMove,
  MouseScroll,
  Text,  // typed text: "\b" erases a character, "\n" submits
};

// One raw event from the host, the device side or a test.
struct InputEvent {
  InputEventKind kind = InputEventKind::MouseMove;
  int finger = 0;    // touch events
  int button = 0;    // mouse down and up: 0 left, 1 right, 2 middle
  Vec2 position{0};  // touch events, mouse move; mouse down and up when hasPosition
  bool hasPosition = true;
  Vec2 scroll{0};    // mouse scroll
  std::string text{};  // text events

  static InputEvent TouchDown(int finger, Vec2 p) {
    return {InputEventKind::TouchDown, finger, 0, p};
  }
  static InputEvent TouchMove(int finger, Vec2 p) {
    return {InputEventKind::TouchMove, finger, 0, p};
  }
  static InputEvent TouchUp(int finger, Vec2 p) { return {InputEventKind::TouchUp, finger, 0, p}; }
  static InputEvent TouchCancel(int finger, Vec2 p) {
    return {InputEventKind::TouchCancel, finger, 0, p};
  }
  // Moves the mouse to `p`, then presses.
  static InputEvent MouseDown(int button, Vec2 p) {
    return {InputEventKind::MouseDown, 0, button, p};
  }
  static InputEvent MouseUp(int button, Vec2 p) { return {InputEventKind::MouseUp, 0, button, p}; }
  // Presses or releases where the mouse is.
  static InputEvent MouseDown(int button) {
    return {InputEventKind::MouseDown, 0, button, Vec2{0}, false};
  }
  static InputEvent MouseUp(int button) {
    return {InputEventKind::MouseUp, 0, button, Vec2{0}, false};
  }
  static InputEvent MouseMove(Vec2 p) { return {InputEventKind::MouseMove, 0, 0, p}; }
  static InputEvent Text(std::string typed) {
    return {InputEventKind::Text, 0, 0, Vec2{0}, false, Vec2{0}, std::move(typed)};
  }
  static InputEvent MouseScroll(Vec2 delta) {
    return {InputEventKind::MouseScroll, 0, 0, Vec2{0}, false, delta};
  }
};

}  // namespace engine
