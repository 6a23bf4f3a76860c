/*
 * Checks that the count of outstanding work tokens follows their lifetime and that a waiting
 * thread wakes when it reaches zero or its time runs out.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/core/background_work.h"

namespace {

using engine::BackgroundWork;
using namespace std::chrono_literals;

TEST(BackgroundWork, WaitIdleReturnsWhenTheLastTokenIsReleased) {
  ASSERT_EQ(BackgroundWork::Pending(), 0u);
  EXPECT_TRUE(BackgroundWork::WaitIdle(0ms));

  std::atomic<bool> finished{false};
  std::thread worker([&, work = BackgroundWork::Begin()]() mutable {
    std::this_thread::sleep_for(20ms);
    // Set before the release, so a wait that returned because the token went must find it true;
    // the other order could fail now and then.
    finished = true;
    work.Release();
  });
  EXPECT_TRUE(BackgroundWork::WaitIdle(5s));
  EXPECT_TRUE(finished);
  worker.join();

  // Moving a token keeps one count; an abandoned wait reports the time-out.
  BackgroundWork::Token a = BackgroundWork::Begin();
  BackgroundWork::Token b = std::move(a);
  EXPECT_EQ(BackgroundWork::Pending(), 1u);
  EXPECT_FALSE(BackgroundWork::WaitIdle(1ms));
  b = BackgroundWork::Token();
  EXPECT_EQ(BackgroundWork::Pending(), 0u);
}

}  // namespace
