// Kept apart from the store so that programs which never install the hooks do not need the
// frame loop.
#include "engine/core/frame_hooks.h"
#include "engine/storage/preference_store.h"

#include <optional>

namespace engine {

namespace {
std::optional<FrameHookId> pauseHook;
std::optional<FrameHookId> shutdownHook;

void SaveIfOpen() {
  PreferenceStore& store = PreferenceStore::Instance();
  if (store.IsOpen()) store.Save();
}
}  // namespace

void PreferenceStore::InstallFrameHooks() {
  if (pauseHook) FrameHooks::Remove(*pauseHook);
  if (shutdownHook) FrameHooks::Remove(*shutdownHook);
  pauseHook = FrameHooks::Add(FramePhase::Pause, SaveIfOpen);
  shutdownHook = FrameHooks::Add(FramePhase::Shutdown, SaveIfOpen);
}

}  // namespace engine
