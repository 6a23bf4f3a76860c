#include "engine/net/web_request_pump.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/frame_hooks.h"
#include "engine/net/web_request.h"
#include "engine/net/web_request_state.h"

namespace engine {
namespace {

struct PumpState {
  std::mutex mutex;
  std::size_t listed = 0;             // sent, neither published nor destroyed
  std::vector<WebRequest*> finished;  // handed over since the last end of frame
  // Set with each hand-over, so a frame end with nothing finished takes no lock: a worker
  // handing over must not wait on frames that have nothing for it.
  std::atomic<bool> anyFinished{false};
  FrameHookId hook = 0;
};

PumpState& Pump() {
  static PumpState* pump = new PumpState();
  return *pump;
}

}  // namespace

void net_detail::HandOverFinished(WebRequestState& state) {
  PumpState& p = Pump();
  std::lock_guard<std::mutex> lock(p.mutex);
  // No owner: the request went away, or Wait already took its outcome.
  if (state.owner == nullptr || state.handedOver) return;
  state.handedOver = true;
  p.finished.push_back(state.owner);
  p.anyFinished.store(true, std::memory_order_release);
}

void WebRequestPump::Add(WebRequest* request) {
  PumpState& p = Pump();
  FrameHookId oldHook = 0;
  {
    std::lock_guard<std::mutex> lock(p.mutex);
    if (request->state_->owner == request) return;
    request->state_->owner = request;
    bool wasIdle = p.listed == 0;
    ++p.listed;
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
  if (!request->state_) return;
  PumpState& p = Pump();
  std::lock_guard<std::mutex> lock(p.mutex);
  if (request->state_->owner != request) return;
  request->state_->owner = nullptr;
  --p.listed;
  if (request->state_->handedOver) std::erase(p.finished, request);
}

void WebRequestPump::RunEndOfFrame() {
  PumpState& p = Pump();
  if (!p.anyFinished.load(std::memory_order_acquire)) return;
  std::vector<WebRequest*> handed;
  {
    std::lock_guard<std::mutex> lock(p.mutex);
    p.anyFinished.store(false, std::memory_order_relaxed);
    if (p.finished.empty()) return;
    handed.swap(p.finished);
    for (WebRequest* request : handed) request->state_->owner = nullptr;
    p.listed -= handed.size();
  }
  // Published in the order their work finished; each was handed over after its outcome was
  // recorded, so Publish always succeeds. The done hooks run once all are published, as one may
  // destroy another request of the list.
  std::vector<std::function<void()>> hooks;
  for (WebRequest* request : handed) {
    request->Publish();
    if (request->onDone_) hooks.push_back(std::exchange(request->onDone_, nullptr));
  }
  for (auto& hook : hooks) hook();
}

}  // namespace engine
