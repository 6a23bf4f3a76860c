// Private: hands finished web requests over to the main thread at the end of each frame.
#pragma once

namespace engine {

class WebRequest;

class WebRequestPump {
 public:
  // Main thread. A sent request stays listed until it was published or destroyed.
  static void Add(WebRequest* request);
  static void Remove(WebRequest* request);
  // The EndOfFrame hook: every listed request whose work finished becomes done.
  static void RunEndOfFrame();
};

}  // namespace engine
