// Something that finishes later (scene load, web request, asset request); routines can wait on it.
#pragma once

namespace engine {

class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;
  // True from the end of the frame in which the work finished. Main thread.
  virtual bool IsDone() const = 0;
  // 0 to 1.
  virtual float Progress() const = 0;
};

}  // namespace engine
