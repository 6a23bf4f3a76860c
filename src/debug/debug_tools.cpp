/*
 * Registers the component types of the debug tools and, when these are allowed, creates the tools
 * that do not exist yet.
 */
#include "src/debug/debug_tools.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/gui/debug_tools.h"
#include "src/debug/console_log_window.h"
#include "src/debug/daddy.h"
#include "src/debug/fps_counter.h"

namespace mossbay {

void RegisterDebugToolTypes() {
  RegisterDaddyTypes();
  RegisterConsoleLogWindowTypes();
  RegisterFPSCounterTypes();
}

bool InstallDebugTools() {
  if (!engine::DebugTools::Allowed()) return false;
  // Does nothing when an overlay exists, as the searches below do for their tools, so a repeated
  // install adds no second one.
  Daddy::Start();
  if (!engine::FindFirstOfType<ConsoleLogWindow>(true)) {
    engine::SceneObject::Create("ConsoleLogWindow")->AddComponent<ConsoleLogWindow>();
  }
  if (!engine::FindFirstOfType<FPSCounter>(true)) {
    engine::SceneObject* fps = engine::SceneObject::Create("FPSCounter");
    fps->KeepAcrossLoads();
    fps->AddComponent<FPSCounter>();
  }
  return true;
}

}  // namespace mossbay
