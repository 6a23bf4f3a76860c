/*
 * Combines the build type with one shared switch, which decides the answer only in a build that is
 * not a debug one.
 */
#include "engine/gui/debug_tools.h"

#include "engine/core/engine.h"

namespace engine {
namespace {

bool& SwitchState() {
  static bool on = false;
  // Runs on first use only.
  static const bool registered = (StaticReset::Register(&on, [] { on = false; }), true);
  (void)registered;
  return on;
}

}  // namespace

bool DebugTools::Allowed() {
  return Application::IsDebugBuild() || SwitchState();
}
bool DebugTools::Switch() {
  return SwitchState();
}
void DebugTools::SetSwitch(bool on) {
  SwitchState() = on;
}

}  // namespace engine
