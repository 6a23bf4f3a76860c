// Whether the debug tools (overlay, log window, frame-rate label, gizmos) run: always in debug
// builds, and in release builds only while the debug switch is set (the host's --debug).
#pragma once

namespace engine {

class DebugTools {
 public:
  static bool Allowed();
  static bool Switch();
  static void SetSwitch(bool on);

 private:
  DebugTools() = delete;
};

}  // namespace engine
