#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "src/scripting/utils/game_utils_text.h"

namespace {

namespace G = mossbay::GameUtils;
using Strings = std::vector<std::string>;

// Digit runs of any script, in order, and the picks of one run from the front or the back.
TEST(GameUtilsText, DigitRuns) {
  struct Case {
    const char* str;
    Strings runs;
  };
  const Case cases[] = {
      {"abc12de345f6", {"12", "345", "6"}},
      {"Item12", {"12"}},
      {"no digits", {}},
      {"", {}},
      {"\xd9\xa3\xd9\xa4x\xef\xbc\x95", {"\xd9\xa3\xd9\xa4", "\xef\xbc\x95"}},  // ٣٤x５
      {"7\xff"
       "8",
       {"7", "8"}},  // an ill-formed byte ends a run
  };
  for (const Case& c : cases) {
    Strings list{"stale"};
    G::GetStringNumber(c.str, list);
    EXPECT_EQ(list, c.runs) << c.str;
    EXPECT_EQ(G::GetStringFristNumber(c.str), c.runs.empty() ? "" : c.runs.front()) << c.str;
    EXPECT_EQ(G::GetStringLastNumber(c.str), c.runs.empty() ? "" : c.runs.back()) << c.str;
  }
  struct Pick {
    int index;
    bool positive;
    const char* want;
  };
  const Pick picks[] = {{0, true, "12"}, {1, true, "345"}, {0, false, "6"}, {2, false, "12"},
                        {5, true, ""},   {3, false, ""},   {-1, true, ""}};
  for (const Pick& p : picks) {
    EXPECT_EQ(G::GetStringNumber("abc12de345f6", p.index, p.positive), p.want)
        << p.index << " " << p.positive;
  }
}

// Fields between one-character separators; leading and trailing separators add no empty field,
// adjacent ones add "". The list is appended to.
TEST(GameUtilsText, DisassembleString) {
  struct Case {
    const char* str;
    const char* separator;
    Strings fields;
  };
  const Case cases[] = {
      {"a,b,,c", ",", {"a", "b", "", "c"}},
      {",a,", ",", {"a"}},
      {",,a", ",", {"", "a"}},
      {",", ",", {}},
      {",,", ",", {""}},
      {"a", ",", {"a"}},
      {"a,", ",", {"a"}},
      {"", ",", {}},
      {"a,b", "", {}},
      {"a||b", "||", {"a||b"}},
      {"a\xef\xbc\x8c"
       "b",
       "\xef\xbc\x8c",
       {"a", "b"}},  // a full-width comma is one character
  };
  for (const Case& c : cases) {
    Strings list{"kept"};
    G::DisassembleString(c.str, list, c.separator);
    Strings want{"kept"};
    want.insert(want.end(), c.fields.begin(), c.fields.end());
    EXPECT_EQ(list, want) << c.str << " / " << c.separator;
  }
}

// Vectors written as text, with ASCII or full-width brackets; too few parts or a part that is
// no finite number gives no vector.
TEST(GameUtilsText, VectorsFromText) {
  struct Case {
    const char* text;
    std::optional<engine::Vec3> want;
  };
  const Case cases[] = {
      {"(1.5, 2, 3)", engine::Vec3{1.5f, 2, 3}},
      {"\xef\xbc\x88"
       "1,2,3\xef\xbc\x89",
       engine::Vec3{1, 2, 3}},
      {" -1 , +2 ,3e1", engine::Vec3{-1, 2, 30}},
      {"1,2,3,4", engine::Vec3{1, 2, 3}},
      {"(1,2)", std::nullopt},
      {"(1,x,3)", std::nullopt},
      {"(1,,3)", std::nullopt},
      {"", std::nullopt},
      {"(nan,1,2)", std::nullopt},
      {"(1e99,1,2)", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(G::String2Vector3(c.text), c.want) << c.text;
  EXPECT_EQ(G::String2Vector2("(4, 5)"), engine::Vec2(4, 5));
  EXPECT_EQ(G::String2Vector2("(4,5,6)"), engine::Vec2(4, 5));
  EXPECT_EQ(G::String2Vector2("(4)"), std::nullopt);
}

}  // namespace
