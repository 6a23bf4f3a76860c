#include <string>

#include "tests/src/foundation/collections/better_list_fixture.h"

namespace {

using mossbay::BetterList;

// With an empty pool: 32 at the first Add, 64 at the 33rd; Reserve(100) gives 192 on an empty
// list and 128 on a list of capacity 64.
TEST_F(BetterListTest, GrowthSteps) {
  BetterList<int> list;
  EXPECT_EQ(list.Capacity(), 0);
  EXPECT_EQ(list.buffer(), nullptr);
  list.Add(0);
  EXPECT_EQ(list.Capacity(), 32);
  for (int i = 1; i < 32; ++i) list.Add(i);
  EXPECT_EQ(list.Capacity(), 32);
  list.Add(32);
  EXPECT_EQ(list.Capacity(), 64);
  for (int i = 0; i < 33; ++i) EXPECT_EQ(list[i], i);

  BetterList<int> empty;
  empty.Reserve(100);
  EXPECT_EQ(empty.Capacity(), 192);

  list.Reserve(100);
  EXPECT_EQ(list.Capacity(), 128);
  list.Reserve(50);  // already large enough
  EXPECT_EQ(list.Capacity(), 128);
  EXPECT_EQ(list.size(), 33);
}

// A released array is taken over by the next list of the element type instead of a new one;
// growth takes the shortest spare array that fits.
TEST_F(BetterListTest, ReleasedArraysAreReused) {
  BetterList<int> a;
  a.Reserve(33);
  ASSERT_EQ(a.Capacity(), 64);
  const int* array = a.buffer();
  a.Release();
  EXPECT_EQ(a.buffer(), nullptr);
  EXPECT_EQ(a.size(), 0);
  EXPECT_EQ(BetterList<int>::PooledCount(64), 1u);

  BetterList<int> b;
  b.Add(7);
  EXPECT_EQ(b.buffer(), array);
  EXPECT_EQ(b.Capacity(), 64);
  EXPECT_EQ(BetterList<int>::PooledCount(64), 0u);

  // Growing from 32 to 64 pools the 32 array; a new list takes that, not the 64 one.
  BetterList<int> c;
  for (int i = 0; i < 33; ++i) c.Add(i);
  const int* c64 = c.buffer();
  c.Release();
  BetterList<int> d;
  d.Add(1);
  EXPECT_EQ(d.Capacity(), 32);
  BetterList<int> e;
  e.Add(1);
  EXPECT_EQ(e.buffer(), c64);
}

// Each element type has a pool of its own.
TEST_F(BetterListTest, PoolsArePerElementType) {
  BetterList<int> ints;
  ints.Add(1);
  ints.Release();
  EXPECT_EQ(BetterList<int>::PooledCount(32), 1u);
  EXPECT_EQ(BetterList<std::string>::PooledCount(32), 0u);
  BetterList<std::string> strings;
  strings.Add("x");
  strings.Release();
  EXPECT_EQ(BetterList<int>::PooledCount(32), 1u);

  BetterList<int>::ResetPoolForTests();  // one type only
  EXPECT_EQ(BetterList<int>::PooledCount(32), 0u);
  EXPECT_EQ(BetterList<std::string>::PooledCount(32), 1u);
  engine::StaticReset::RunAll();  // every type
  EXPECT_EQ(BetterList<std::string>::PooledCount(32), 0u);
}

// Trim moves 5 entries from a 32 array to a 5 array and pools the 32 one. While lists keep
// using the pool, 5-long spares go once length 5 has been unused for 12000 frames; 32-long
// spares never do.
TEST_F(BetterListTest, TrimAndSweepOfOddLengths) {
  BetterList<int> list;
  for (int i = 0; i < 5; ++i) list.Add(i * 10);
  list.Trim();
  EXPECT_EQ(list.Capacity(), 5);
  EXPECT_EQ(Items(list), (std::vector<int>{0, 10, 20, 30, 40}));
  EXPECT_EQ(BetterList<int>::PooledCount(32), 1u);
  list.Release();
  EXPECT_EQ(BetterList<int>::PooledCount(5), 1u);

  auto frameWithPoolUse = [] {
    engine::Time::BeginFrame(0.016f);
    BetterList<int> user;
    user.Add(1);
    user.Release();
  };
  for (int f = 0; f < 11999; ++f) frameWithPoolUse();
  EXPECT_EQ(BetterList<int>::PooledCount(5), 1u);
  // The sweep visits one node a frame; two nodes means length 5 comes up within two frames.
  frameWithPoolUse();
  frameWithPoolUse();
  EXPECT_EQ(BetterList<int>::PooledCount(5), 0u);
  EXPECT_EQ(BetterList<int>::PooledCount(32), 1u);
  for (int f = 0; f < 30000; ++f) frameWithPoolUse();
  EXPECT_EQ(BetterList<int>::PooledCount(32), 1u);
}

// The sweep runs only at a pool lookup, and a use of a length restarts its clock.
TEST_F(BetterListTest, SweepRunsAtLookupsAndCountsFromLastUse) {
  auto trimmedFive = [] {
    BetterList<int> list;
    for (int i = 0; i < 5; ++i) list.Add(i);
    list.Trim();
    list.Release();
  };
  trimmedFive();
  for (int f = 0; f < 20000; ++f) engine::Time::BeginFrame(0.016f);
  EXPECT_EQ(BetterList<int>::PooledCount(5), 1u);
  BetterList<int> user;
  user.Add(1);  // first lookup of the frame: the sweep comes to length 5 first
  user.Release();
  EXPECT_EQ(BetterList<int>::PooledCount(5), 0u);

  trimmedFive();
  EXPECT_EQ(BetterList<int>::PooledCount(5), 1u);
  for (int f = 0; f < 11990; ++f) {
    engine::Time::BeginFrame(0.016f);
    BetterList<int> again;
    again.Add(1);
    again.Release();
  }
  EXPECT_EQ(BetterList<int>::PooledCount(5), 1u);
}

// ToArray hands out the list's own array; the pool never gives it to another list while it is
// held, and the holder's entries survive the list's later growth and release.
TEST_F(BetterListTest, ToArrayIsSharedAndNeverReusedWhileHeld) {
  BetterList<std::string> empty;
  EXPECT_EQ(empty.ToArray(), nullptr);

  BetterList<std::string> full;
  for (int i = 0; i < 32; ++i) full.Add("s" + std::to_string(i));
  const std::string* own = full.buffer();
  auto array = full.ToArray();
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(array->data(), own);
  EXPECT_EQ(array->size(), 32u);

  BetterList<std::string> five;
  for (int i = 0; i < 5; ++i) five.Add("f" + std::to_string(i));
  auto held = five.ToArray();
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->size(), 5u);
  EXPECT_EQ(held->data(), five.buffer());
  five.Add("grown");  // moves to a new array; the held one keeps its entries
  five.Release();
  EXPECT_EQ(BetterList<std::string>::PooledCount(5), 0u);
  EXPECT_EQ((*held)[0], "f0");
  EXPECT_EQ((*held)[4], "f4");

  full.Release();
  BetterList<std::string> other;
  other.Add("other");
  EXPECT_NE(other.buffer(), array->data());
  EXPECT_EQ((*array)[0], "s0");
}

}  // namespace
