// The GL ES 3 context every draw runs in. Headless it comes from EGL's surfaceless platform on
// Mesa's software driver; frames render into framebuffers. The display stays initialised for the
// life of the process: terminating it unloads the driver.
#pragma once

#include <string>

namespace engine {

class RenderContext {
 public:
  // Creates the context on first use and makes it current on the calling (main) thread.
  // False (logged once) when no EGL display or GL ES 3 context can be had.
  static bool Acquire();
  // Takes the GL ES 3 context current on the calling thread (a window's) as the render
  // context, before any other use. False with `error` set when it is not GL ES 3 or a context
  // was already made.
  static bool UseCurrent(std::string* error);
  // True once a context was made.
  static bool Available();
  // Why the context could not be made; empty when it was.
  static const std::string& FailureReason();
  // The driver's renderer and version strings, for logs and tests.
  static std::string Describe();
  // The largest texture and render-buffer side the driver takes.
  static int MaxTextureSize();

 private:
  RenderContext() = delete;
};

}  // namespace engine
