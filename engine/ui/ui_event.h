// A multicast callback field of the UI controls: listeners are added and removed by id and run
// in the order they were added. A listener added or removed while the event runs takes effect
// from the next run; one that throws is logged and the others still run.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace engine {

template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  int AddListener(Listener fn) {
    listeners_.emplace_back(++next_, std::move(fn));
    return next_;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  bool empty() const { return listeners_.empty(); }
  std::size_t size() const { return listeners_.size(); }

  void Invoke(Args... args) const {
    if (listeners_.empty()) return;
    const auto copy = listeners_;
    for (const auto& [id, fn] : copy) {
      if (!fn) continue;
      try {
        fn(args...);
      } catch (const std::exception& e) {
        Log::Error(std::string("A UI event listener failed: ") + e.what());
      } catch (...) {
        Log::Error("A UI event listener failed");
      }
    }
  }

 private:
  std::vector<std::pair<int, Listener>> listeners_;
  int next_ = 0;
};

}  // namespace engine
