#include <gtest/gtest.h>

#include <vector>

#include "src/foundation/core/event.h"

namespace mossbay {
namespace {

TEST(Event, HandlersRunInSubscriptionOrderAndUnsubscribeByHandle) {
  Event<int> e;
  std::vector<int> seen;
  const EventHandle a = e.Subscribe([&](int v) { seen.push_back(v); });
  e.Subscribe([&](int v) { seen.push_back(v * 10); });
  e.Raise(1);
  EXPECT_TRUE(e.Unsubscribe(a));
  EXPECT_FALSE(e.Unsubscribe(a));
  e.Raise(2);
  EXPECT_EQ(seen, (std::vector<int>{1, 10, 20}));
  EXPECT_EQ(e.Subscribe(nullptr), 0u);
}

TEST(Event, ARaiseUsesTheListAsItWasWhenItBegan) {
  Event<> e;
  int late = 0, second = 0;
  EventHandle secondHandle = 0;
  e.Subscribe([&] {
    e.Unsubscribe(secondHandle);
    e.Subscribe([&] { ++late; });
  });
  secondHandle = e.Subscribe([&] { ++second; });
  e.Raise();
  EXPECT_EQ(second, 1);  // removed during the raise, still called by it
  EXPECT_EQ(late, 0);    // added during the raise, not called by it
  e.Raise();
  EXPECT_EQ(second, 1);
  EXPECT_EQ(late, 1);
}

}  // namespace
}  // namespace mossbay
