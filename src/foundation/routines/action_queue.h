// First-in-first-out ring of actions that starts with room for 128 and doubles when full.
#pragma once

#include <functional>
#include <vector>

namespace mossbay {

using Action = std::function<void()>;

// The live entries are the count_ slots from head_, wrapping at the end of ring_. With 128 slots,
// head_ 126 and count_ 3, Push writes slot 129 % 128 = 1.
class ActionQueue {
 public:
  ActionQueue() : ring_(128) {}
  bool empty() const { return count_ == 0; }
  std::size_t size() const { return count_; }
  std::size_t capacity() const { return ring_.size(); }
  void Push(Action a) {
    if (count_ == ring_.size()) Grow();
    ring_[(head_ + count_) % ring_.size()] = std::move(a);
    ++count_;
  }
  // The queue must not be empty, or count_ would wrap below zero. The slot is reset because a
  // moved-from std::function may still hold its captures.
  Action Pop() {
    Action a = std::move(ring_[head_]);
    ring_[head_] = nullptr;
    head_ = (head_ + 1) % ring_.size();
    --count_;
    return a;
  }
  void Clear() {
    for (auto& a : ring_) a = nullptr;
    head_ = count_ = 0;
  }

 private:
  void Grow() {
    std::vector<Action> bigger(ring_.size() * 2);
    // Moves in queue order, so the oldest action lands in slot 0.
    for (std::size_t i = 0; i < count_; ++i) bigger[i] = std::move(ring_[(head_ + i) % ring_.size()]);
    ring_ = std::move(bigger);
    head_ = 0;
  }
  std::vector<Action> ring_;
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

}  // namespace mossbay
