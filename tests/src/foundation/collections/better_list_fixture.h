// Starts every test with empty pools and the frame counter at zero.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "src/foundation/collections/better_list.h"

class BetterListTest : public testing::Test {
 protected:
  void SetUp() override {
    engine::StaticReset::RunAll();  // empties the pool of every element type used so far
    engine::Time::Reset();
    engine::Log::ResetForTests();
    engine::Log::SetStderrSink(false);
  }
  void TearDown() override {
    engine::StaticReset::RunAll();
    engine::Log::SetStderrSink(true);
  }
};

template <class T>
std::vector<T> Items(const mossbay::BetterList<T>& list) {
  std::vector<T> out;
  for (const T& item : list) out.push_back(item);
  return out;
}
