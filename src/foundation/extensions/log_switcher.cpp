/*
 * Counts frames and flips the engine's log on a seven-touch frame, restarting the count so that
 * held fingers do not flip it every frame.
 */
#include "src/foundation/extensions/log_switcher.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/input/input.h"

namespace mossbay {

namespace {
constexpr int kTouches = 7;
constexpr std::int32_t kMinFrames = 120;
}  // namespace

void LogSwitcher::OnStart() {
  sceneObject()->KeepAcrossLoads();
}

void LogSwitcher::OnUpdate() {
  ++frameCount;
  // Eight touches do not match. Idle frames count too, so a later gesture usually acts at once.
  if (engine::Input::TouchCount() == kTouches && frameCount > kMinFrames) {
    frameCount = 0;
    engine::Log::SetEnabled(!engine::Log::Enabled());
  }
}

void RegisterLogSwitcherTypes() {
  engine::Types::Register<LogSwitcher>("LogSwitcher").Base<engine::Behaviour>();
}

}  // namespace mossbay
