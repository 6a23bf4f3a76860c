/*
 * Keeps one list of callbacks for all frame phases and runs those of the requested phase in order.
 * Hooks may add or remove hooks, and even run another phase, while a run is under way: a depth
 * counter tells Remove to only flag entries, and the outermost run erases them, so indexes held by
 * the runs stay valid.
 */
#include "engine/core/frame_hooks.h"

#include <memory>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

struct Hook {
  FrameHookId id;
  FramePhase phase;
  // Shared so a run can hold the hook without copying the function each frame.
  std::shared_ptr<const std::function<void()>> fn;
  bool removed = false;
};

struct HookState {
  std::vector<Hook> hooks;
  FrameHookId next = 1;
  int running = 0;
};

HookState& S() {
  static HookState s;
  return s;
}

}  // namespace

FrameHookId FrameHooks::Add(FramePhase phase, std::function<void()> fn) {
  HookState& s = S();
  FrameHookId id = s.next++;
  s.hooks.push_back({id, phase, std::make_shared<const std::function<void()>>(std::move(fn))});
  return id;
}

void FrameHooks::Remove(FrameHookId id) {
  HookState& s = S();
  for (auto& h : s.hooks) {
    if (h.id == id) h.removed = true;
  }
  if (s.running == 0) {
    std::erase_if(s.hooks, [](const Hook& h) { return h.removed; });
  }
}

void FrameHooks::Run(FramePhase phase) {
  HookState& s = S();
  ++s.running;
  // The size is read again on each pass, so a hook added to this phase by a running hook still
  // runs in the same call.
  for (std::size_t i = 0; i < s.hooks.size(); ++i) {
    if (s.hooks[i].phase != phase || s.hooks[i].removed) continue;
    auto fn = s.hooks[i].fn;  // the list may grow while it runs
    try {
      // An exception is logged here so that one failing hook does not stop the later ones.
      if (*fn) (*fn)();
    } catch (const std::exception& e) {
      Log::Error(std::string("Frame hook failed: ") + e.what());
    }
  }
  if (--s.running == 0) {
    std::erase_if(s.hooks, [](const Hook& h) { return h.removed; });
  }
}

void FrameHooks::Clear() {
  S().hooks.clear();
}

}  // namespace engine
