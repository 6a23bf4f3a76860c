/*
 * Checks turning delimited text into int and float arrays. Each call either returns the numbers in
 * order or throws std::invalid_argument for the whole text, and the int version also logs each
 * piece just before parsing it, so the log shows how far a failed call got.
 */
#include "src/foundation/extensions/string_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/engine_fixture.h"

namespace mossbay {
namespace {

using StringUtilsTest = testing_support::EngineTest;

TEST_F(StringUtilsTest, IntArrayLogsEveryPieceBeforeParsingIt) {
  EXPECT_EQ(StringUtils::ToIntArray("1,2,3", ','), (std::vector<std::int32_t>{1, 2, 3}));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, "===>1    with ,");
  EXPECT_EQ(lines[2].text, "===>3    with ,");

  // The captured log keeps growing across calls, so without this the count below would include the
  // three lines from the first call.
  lines.clear();
  EXPECT_THROW(StringUtils::ToIntArray("4;x;5", ";"), std::invalid_argument);
  ASSERT_EQ(lines.size(), 2u) << "the bad piece is logged, the pieces after it are not reached";
  EXPECT_EQ(lines[1].text, "===>x    with ;");
}

TEST_F(StringUtilsTest, ParsesWithTheFirstCharacterOfADelimiterText) {
  // Only '|' splits here; the 'x' is ignored. The last piece, " +9", shows that a leading space
  // and a plus sign are accepted.
  EXPECT_EQ(StringUtils::ToIntArray("-7|8| +9", "|x"), (std::vector<std::int32_t>{-7, 8, 9}));
  EXPECT_EQ(StringUtils::ToFloatArray("1.5;-2;3e2", ";"), (std::vector<float>{1.5f, -2.f, 300.f}));
  EXPECT_EQ(StringUtils::ToFloatArray("0.25", ','), (std::vector<float>{0.25f}));
}

TEST_F(StringUtilsTest, RejectsPiecesThatAreNotNumbers) {
  struct Case {
    const char* text;
    const char* delimiter;
  };
  const Case floats[] = {{"", ","},  {"1,,2", ","}, {"1,", ","},  {"1.5x", ","},
                         {"a", ","}, {"1,2", ""},   {"1 2", ","}, {"--1", ","}};
  for (const Case& c : floats) {
    EXPECT_THROW(StringUtils::ToFloatArray(c.text, c.delimiter), std::invalid_argument) << c.text;
  }
  // Both bounds are passed by one: 2147483648 and -2147483649 throw the same exception type as
  // malformed text, and the last check accepts the exact limits.
  const Case ints[] = {{"1.5", ","}, {"2147483648", ","}, {"-2147483649", ","},
                       {"", ","},    {"+", ","},          {"1,2", ""}};
  for (const Case& c : ints) {
    EXPECT_THROW(StringUtils::ToIntArray(c.text, c.delimiter), std::invalid_argument) << c.text;
  }
  EXPECT_EQ(StringUtils::ToIntArray("2147483647,-2147483648", ","),
            (std::vector<std::int32_t>{2147483647, -2147483648}));
}

}  // namespace
}  // namespace mossbay
