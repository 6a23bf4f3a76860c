#include "engine/net/web_request_pump.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "engine/core/frame_hooks.h"
#include "engine/net/web_request.h"

namespace engine {
namespace {

struct PumpState {
  std::mutex mutex;
  std::vector<WebRequest*> inFlight;
  FrameHookId hook = 0;
};

PumpState& Pump() {
  static PumpState* pump = new PumpState();
  return *pump;
}

}  // namespace

void WebRequestPump::Add(WebRequest* request) {
  PumpState& p = Pump();
  FrameHookId oldHook = 0;
  {
    std::lock_guard<std::mutex> lock(p.mutex);
    bool wasIdle = p.inFlight.empty();
    if (std::find(p.inFlight.begin(), p.inFlight.end(), request) == p.inFlight.end()) {
      p.inFlight.push_back(request);
    }
    if (!wasIdle && p.hook != 0) return;
    oldHook = p.hook;
  }
  // Hooks may have been cleared while we were idle (tests do), so every busy spell begins with
  // a fresh hook; ids are never reused, so removing the old one is safe either way.
  if (oldHook != 0) FrameHooks::Remove(oldHook);
  FrameHookId hook = FrameHooks::Add(FramePhase::EndOfFrame, &WebRequestPump::RunEndOfFrame);
  std::lock_guard<std::mutex> lock(p.mutex);
  p.hook = hook;
}

void WebRequestPump::Remove(WebRequest* request) {
  PumpState& p = Pump();
  std::lock_guard<std::mutex> lock(p.mutex);
  std::erase(p.inFlight, request);
}

void WebRequestPump::RunEndOfFrame() {
  PumpState& p = Pump();
  std::vector<WebRequest*> listed;
  {
    std::lock_guard<std::mutex> lock(p.mutex);
    listed = p.inFlight;
  }
  std::vector<WebRequest*> published;
  for (WebRequest* request : listed) {
    if (request->Publish()) published.push_back(request);
  }
  if (published.empty()) return;
  std::lock_guard<std::mutex> lock(p.mutex);
  std::erase_if(p.inFlight, [&](WebRequest* r) {
    return std::find(published.begin(), published.end(), r) != published.end();
  });
}

}  // namespace engine
