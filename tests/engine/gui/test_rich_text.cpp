/*
 * Parses marked-up strings with white as the starting colour and compares the resulting spans,
 * copied into owned strings, with the expected ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/rich_text.h"

namespace {

using engine::Color;

struct Span {
  std::string text;
  Color color;
  bool operator==(const Span&) const = default;
};

std::vector<Span> Parse(std::string_view text) {
  std::vector<Span> out;
  for (const auto& s : engine::ParseRichText(text, Color{1, 1, 1, 1}))
    out.push_back({std::string(s.text), s.color});
  return out;
}

const Color kWhite{1, 1, 1, 1};
const Color kRed{1, 0, 0, 1};

TEST(RichText, TagsColourTheirTextAndUnknownMarkupStaysText) {
  // A closing colour tag returns to the enclosing colour, so z is red again after the blue y.
  // Eight hex digits include alpha: 80 is 128 of 255. Tags split spans even where the colour stays
  // the same, while refused markup stays within the surrounding span.
  struct Case {
    const char* text;
    std::vector<Span> spans;
  } cases[] = {
      {"plain", {{"plain", kWhite}}},
      {"<color=red>bad</color> ok", {{"bad", kRed}, {" ok", kWhite}}},
      {"<b>a</b>\n<size=14>b</size>", {{"a", kWhite}, {"\n", kWhite}, {"b", kWhite}}},
      {"<color=#00ff0080>g</color>", {{"g", Color{0, 1, 0, 128 / 255.f}}}},
      {"<color=red>x<color=#0000ff>y</color>z</color>",
       {{"x", kRed}, {"y", Color{0, 0, 1, 1}}, {"z", kRed}}},
      {"a < b <unknown> <color=nope>c", {{"a < b <unknown> <color=nope>c", kWhite}}},
      {"</color>stray<size=x>", {{"</color>stray<size=x>", kWhite}}},
      {"open <color=red", {{"open <color=red", kWhite}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Parse(c.text), c.spans) << c.text;
}

}  // namespace
