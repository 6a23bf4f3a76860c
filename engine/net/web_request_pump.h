// Private: hands finished web requests over to the main thread at the end of each frame.
#pragma once

namespace engine {

class WebRequest;

namespace net_detail {
struct WebRequestState;
// Any thread, once the state's outcome is recorded: queues its request for the next end of frame.
void HandOverFinished(WebRequestState& state);
}  // namespace net_detail

class WebRequestPump {
 public:
  // Main thread. A sent request stays listed until it was published or destroyed.
  static void Add(WebRequest* request);
  static void Remove(WebRequest* request);
  // The EndOfFrame hook: every request handed over since the last one becomes done. Workers hand
  // requests over as their work finishes, so a frame costs nothing for those still in flight.
  static void RunEndOfFrame();
};

}  // namespace engine
