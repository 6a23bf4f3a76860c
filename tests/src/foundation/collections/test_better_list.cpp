#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/src/foundation/collections/better_list_fixture.h"

namespace {

using mossbay::BetterList;

BetterList<int> ListOf(std::initializer_list<int> items) {
  BetterList<int> list;
  for (int i : items) list.Add(i);
  return list;
}

// Pop gives the last entry and clears its slot; nothing on an empty list.
TEST_F(BetterListTest, PopAndRemoveAt) {
  BetterList<std::string> none;
  EXPECT_FALSE(none.Pop().has_value());

  BetterList<std::string> list;
  for (const char* s : {"a", "b", "c", "d"}) list.Add(s);
  EXPECT_EQ(list.Pop(), "d");
  EXPECT_EQ(list.size(), 3);
  EXPECT_EQ(list.buffer()[3], "");

  list.RemoveAt(list.size());  // nothing
  list.RemoveAt(-1);           // nothing
  EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "b", "c"}));
  list.RemoveAt(0);
  EXPECT_EQ(Items(list), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(list.buffer()[2], "");  // the vacated last slot is cleared

  EXPECT_TRUE(list.Remove("c"));
  EXPECT_FALSE(list.Remove("c"));
  EXPECT_EQ(Items(list), (std::vector<std::string>{"b"}));
  EXPECT_EQ(list.Pop(), "b");
  EXPECT_FALSE(list.Pop().has_value());
}

// Insert inside the list shifts the tail; an index at or beyond size(), or negative, appends.
TEST_F(BetterListTest, InsertPositions) {
  struct Case {
    int index;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {0, {9, 1, 2, 3}}, {1, {1, 9, 2, 3}},  {2, {1, 2, 9, 3}},
      {3, {1, 2, 3, 9}}, {10, {1, 2, 3, 9}}, {-1, {1, 2, 3, 9}},
  };
  for (const Case& c : cases) {
    BetterList<int> list = ListOf({1, 2, 3});
    list.Insert(c.index, 9);
    EXPECT_EQ(Items(list), c.expected) << c.index;
  }
  BetterList<int> empty;
  empty.Insert(5, 1);
  EXPECT_EQ(Items(empty), std::vector<int>{1});
  EXPECT_EQ(empty.Capacity(), 32);

  BetterList<int> full;
  for (int i = 0; i < 32; ++i) full.Add(i);
  full.Insert(0, -1);  // grows when full
  EXPECT_EQ(full.Capacity(), 64);
  EXPECT_EQ(full[0], -1);
  EXPECT_EQ(full[32], 31);
}

// InsertRange copies min(length, rangeCount) elements from the start index; out-of-range
// arguments change nothing and report false.
TEST_F(BetterListTest, InsertRangeCases) {
  const std::vector<int> src = {10, 20, 30, 40};
  struct Case {
    const char* name;
    int index, start, count;
    bool ok;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {"at front", 0, 0, 2, true, {10, 20, 1, 2, 3}},
      {"in middle from start 1", 1, 1, 2, true, {1, 20, 30, 2, 3}},
      {"at end", 3, 0, 4, true, {1, 2, 3, 10, 20, 30, 40}},
      {"count capped by length", 3, 0, 99, true, {1, 2, 3, 10, 20, 30, 40}},
      {"start at length, no count", 3, 4, 0, true, {1, 2, 3}},
      {"zero count", 1, 0, 0, true, {1, 2, 3}},
      {"negative count", 1, 0, -3, true, {1, 2, 3}},
      {"index beyond size", 4, 0, 1, false, {1, 2, 3}},
      {"negative index", -1, 0, 1, false, {1, 2, 3}},
      {"start beyond length", 0, 5, 1, false, {1, 2, 3}},
      {"negative start", 0, -1, 1, false, {1, 2, 3}},
      {"range past collection end", 0, 2, 3, false, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    BetterList<int> list = ListOf({1, 2, 3});
    EXPECT_EQ(list.InsertRange(c.index, c.start, src, c.count), c.ok) << c.name;
    EXPECT_EQ(Items(list), c.expected) << c.name;
  }

  BetterList<int> list = ListOf({1});
  EXPECT_TRUE(list.InsertRange(9, 0, std::span<const int>(), 3));  // absent collection
  EXPECT_TRUE(list.AddRange(src, 3));
  EXPECT_EQ(Items(list), (std::vector<int>{1, 10, 20, 30}));
}

// A range larger than the spare room grows the array to fit, also from the list's own array.
TEST_F(BetterListTest, InsertRangeGrowsAndReadsOwnArray) {
  BetterList<int> list;
  for (int i = 0; i < 30; ++i) list.Add(i);
  std::vector<int> ten(10, 7);
  ASSERT_TRUE(list.InsertRange(30, ten, 10));
  EXPECT_EQ(list.size(), 40);
  EXPECT_EQ(list.Capacity(), 64);

  BetterList<int> self;
  for (int i = 0; i < 32; ++i) self.Add(i);
  ASSERT_TRUE(self.InsertRange(0, std::span<const int>(self.buffer(), 32), 32));
  ASSERT_EQ(self.size(), 64);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(self[i], i % 32) << i;
}

// Clear keeps the array and its old entries, but lookups only see the first size() entries.
TEST_F(BetterListTest, LookupsSeeOnlyEntriesInUse) {
  BetterList<int> none;
  EXPECT_FALSE(none.Contains(0));
  EXPECT_EQ(none.IndexOf(0), -1);
  EXPECT_FALSE(none.Remove(0));
  EXPECT_TRUE(Items(none).empty());

  BetterList<int> list = ListOf({5, 6, 5});
  EXPECT_EQ(list.IndexOf(5), 0);
  EXPECT_EQ(list.IndexOf(6), 1);
  EXPECT_TRUE(list.Contains(6));
  const int* array = list.buffer();
  list.Clear();
  EXPECT_EQ(list.size(), 0);
  EXPECT_EQ(list.buffer(), array);
  EXPECT_EQ(list.buffer()[1], 6);
  EXPECT_FALSE(list.Contains(6));
  EXPECT_TRUE(Items(list).empty());
}

// Enumeration reads size() at every step, so removing while walking ends the walk early.
TEST_F(BetterListTest, EnumerationFollowsSize) {
  BetterList<int> list = ListOf({1, 2, 3, 4, 5});
  std::vector<int> seen;
  for (int item : list) {
    seen.push_back(item);
    if (item == 2) {
      list.RemoveAt(list.size() - 1);
      list.RemoveAt(list.size() - 1);
    }
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

// Equal elements keep their previous order.
TEST_F(BetterListTest, SortIsStable) {
  BetterList<std::pair<int, int>> list;
  const int keys[] = {3, 1, 2, 1, 3, 2, 1, 0};
  for (int i = 0; i < 8; ++i) list.Add({keys[i], i});
  list.Sort([](const auto& a, const auto& b) { return a.first - b.first; });
  std::vector<std::pair<int, int>> expected = {{0, 7}, {1, 1}, {1, 3}, {1, 6},
                                               {2, 2}, {2, 5}, {3, 0}, {3, 4}};
  EXPECT_EQ(Items(list), expected);
}

// The pass-start rule still sorts every input: compared with std::stable_sort.
TEST_F(BetterListTest, SortMatchesStableSort) {
  std::mt19937 rng(3);
  for (int round = 0; round < 300; ++round) {
    const int n = static_cast<int>(rng() % 70);
    std::vector<std::pair<int, int>> items;
    for (int i = 0; i < n; ++i) items.push_back({static_cast<int>(rng() % 12), i});
    BetterList<std::pair<int, int>> list;
    for (const auto& item : items) list.Add(item);
    BetterList<std::pair<int, int>>::CompareFunc byKey = [](const auto& a, const auto& b) {
      return a.first - b.first;
    };
    list.Sort(byKey);
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    ASSERT_EQ(Items(list), items) << "round " << round;
  }
  BetterList<int> empty;
  empty.Sort([](int a, int b) { return a - b; });
  EXPECT_EQ(empty.size(), 0);
}

}  // namespace
