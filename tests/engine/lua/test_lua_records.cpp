/*
 * Checks how a C++ struct held by shared_ptr behaves as a Lua value: its members, its identity,
 * its errors and its lifetime. The fixture exposes two record types and a host function that hands
 * out one shared Entry. The tests run script text against that object and compare what the script
 * sees with what C++ sees.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/engine/lua/lua_fixture.h"

namespace {

using lua_testing::LuaTest;

struct Entry {
  std::string name;
  int count = 0;
  engine::Vec2 at{0, 0};
  void Bump(int by) { count += by; }
};
// Gives scripts a record of the wrong type to pass to Count.
struct Other {
  int x = 0;
};

class LuaRecords : public LuaTest {
 public:
  void SetUp() override {
    LuaTest::SetUp();
    env->ExposeRecord<Entry>("Entry")
        .Field("name", &Entry::name)
        .Field("count", &Entry::count)
        .Field("at", &Entry::at)
        .Property("twice", [](Entry* e) { return e->count * 2; })
        .Method("Bump", [](Entry* e, int by) { e->Bump(by); })
        .Function("New", [] { return std::make_shared<Entry>(); });
    env->ExposeRecord<Other>("Other").Function("New", [] { return std::make_shared<Other>(); });
    // Lua nil arrives as an empty pointer, and the -1 makes that visible to the script.
    env->SetFunction("Count", [](std::shared_ptr<Entry> e) { return e ? e->count : -1; });
    entry = std::make_shared<Entry>();
    entry->name = "first";
    env->SetFunction("First", [this] { return entry; });
  }
  std::shared_ptr<Entry> entry;
};

// Fields, properties and methods reach the shared record itself; the same record compares equal.
TEST_F(LuaRecords, MembersReachTheSharedRecord) {
  // Count goes from 4 to 5 through Bump(1), so twice reads 10 below.
  Eval("local e = First() e.count = 4 e:Bump(1) e.at = {x = 1, y = 2} e.name = e.name .. '!'");
  EXPECT_EQ(entry->count, 5);
  EXPECT_EQ(entry->name, "first!");
  EXPECT_FLOAT_EQ(entry->at.y, 2.f);
  EXPECT_TRUE(
      EvalBool("return First().twice == 10 and First() == First() and Count(First()) == 5"));
  EXPECT_TRUE(EvalBool("return Entry.New() ~= Entry.New() and Count(nil) == -1"));
}

// Wrong types, unknown and read-only members are Lua errors, never crashes.
TEST_F(LuaRecords, MisuseRaisesErrors) {
  // The last entry calls Bump with a dot, so 1 lands where the record should be.
  const char* misuses[] = {"Count(Other.New())",  "Count({})",           "First().twice = 1",
                           "First().nothing = 1", "First().count = 'x'", "First().Bump(1)"};
  for (const char* code : misuses) {
    engine::LuaResult r = env->Run(code, "=misuse");
    EXPECT_FALSE(r.ok) << code;
  }
  // Reading an unknown member gives nil; only writing one is an error.
  EXPECT_TRUE(EvalBool("return First().nothing == nil"));
}

// A script's record stays alive after the host lets go, and goes with the last script value.
TEST_F(LuaRecords, ScriptsShareOwnership) {
  std::weak_ptr<Entry> watch = entry;
  Eval("kept = First()");
  entry.reset();
  // Collect first, so a record held only by garbage would already be gone at the check.
  env->Collect();
  ASSERT_FALSE(watch.expired());
  EXPECT_TRUE(EvalBool("return kept.name == 'first'"));
  Eval("kept = nil");
  env->Collect();
  EXPECT_TRUE(watch.expired());
}

}  // namespace
