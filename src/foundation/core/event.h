// A multicast event: handlers run in subscription order. Subscribing and unsubscribing swap the
// handler list atomically, so a handler may change the list while the event is being raised;
// that raise goes on with the list as it was when it began.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace mossbay {

// Identifies one subscription; 0 is never handed out.
using EventHandle = std::uint64_t;

template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() : list_(std::make_shared<const List>()) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // An empty handler subscribes nothing and answers 0.
  EventHandle Subscribe(Handler handler) {
    if (!handler) return 0;
    const EventHandle id = next_.fetch_add(1, std::memory_order_relaxed);
    auto fn = std::make_shared<const Handler>(std::move(handler));
    Update([&](List& list) { list.push_back({id, fn}); });
    return id;
  }

  // False when `handle` is not subscribed (already removed, or never was).
  bool Unsubscribe(EventHandle handle) {
    bool removed = false;
    Update([&](List& list) {
      removed = false;
      for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->id == handle) {
          list.erase(it);
          removed = true;
          break;
        }
      }
    });
    return removed;
  }

  void Clear() { list_.store(std::make_shared<const List>()); }

  bool HasSubscribers() const { return !list_.load()->empty(); }
  std::size_t SubscriberCount() const { return list_.load()->size(); }

  void Raise(Args... args) const {
    const std::shared_ptr<const List> snapshot = list_.load();
    for (const Entry& entry : *snapshot) (*entry.fn)(args...);
  }

 private:
  struct Entry {
    EventHandle id;
    std::shared_ptr<const Handler> fn;
  };
  using List = std::vector<Entry>;

  template <typename Edit>
  void Update(Edit edit) {
    std::shared_ptr<const List> current = list_.load();
    for (;;) {
      auto next = std::make_shared<List>(*current);
      edit(*next);
      if (list_.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next)))) {
        return;
      }
    }
  }

  std::atomic<std::shared_ptr<const List>> list_;
  std::atomic<EventHandle> next_{1};
};

}  // namespace mossbay
