/*
 * Splits marked-up text into coloured spans in a single pass, with a stack of colours for nesting.
 * Text is collected from a start position and flushed as a span when a recognised tag or a line
 * break ends it. The spans are views into the input, so that text must outlive them.
 */
#include "engine/gui/rich_text.h"

#include <charconv>
#include <cstdint>
#include <utility>

namespace engine {
namespace {

constexpr std::pair<std::string_view, std::uint32_t> kNamed[] = {
    {"red", 0xff0000ff},   {"yellow", 0xffeb04ff},  {"white", 0xffffffff},  {"green", 0x00ff00ff},
    {"black", 0x000000ff}, {"blue", 0x0000ffff},    {"cyan", 0x00ffffff},   {"grey", 0x808080ff},
    {"gray", 0x808080ff},  {"magenta", 0xff00ffff}, {"orange", 0xffa500ff},
};

Color FromRgba(std::uint32_t v) {
  // Red is in the highest byte and alpha in the lowest: 0xff8000ff gives 1, about 0.5, 0 and 1.
  return Color{(v >> 24 & 0xff) / 255.f, (v >> 16 & 0xff) / 255.f, (v >> 8 & 0xff) / 255.f,
               (v & 0xff) / 255.f};
}

bool ParseColor(std::string_view value, Color* out) {
  for (const auto& [name, rgba] : kNamed) {
    if (value == name) {
      *out = FromRgba(rgba);
      return true;
    }
  }
  // Counts the # sign: six digits, or eight with alpha.
  if (value.size() != 7 && value.size() != 9) return false;
  if (value[0] != '#') return false;
  std::uint32_t v = 0;
  auto [end, ec] = std::from_chars(value.data() + 1, value.data() + value.size(), v, 16);
  // The whole value must be hex, so "#12x456" is refused. Six digits are shifted up and made
  // opaque: "#ff8000" becomes 0xff8000ff.
  if (ec != std::errc() || end != value.data() + value.size()) return false;
  *out = FromRgba(value.size() == 7 ? (v << 8 | 0xff) : v);
  return true;
}

bool IsNumber(std::string_view v) {
  if (v.empty()) return false;
  for (char c : v) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

std::vector<RichSpan> ParseRichText(std::string_view text, Color base) {
  std::vector<RichSpan> spans;
  // The base colour is never popped, so back() is valid; a closing colour tag with nothing open
  // stays as text.
  std::vector<Color> colors{base};
  std::size_t start = 0;
  // Uses the colour on top of the stack, so it must run before a tag pushes or pops one. Empty
  // stretches give no span.
  auto flush = [&](std::size_t end) {
    if (end > start) spans.push_back({text.substr(start, end - start), colors.back()});
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\n') {
      flush(i);
      spans.push_back({text.substr(i, 1), colors.back()});
      start = ++i;
      continue;
    }
    if (c != '<') {
      ++i;
      continue;
    }
    const std::size_t close = text.find('>', i);
    if (close == std::string_view::npos) break;
    const std::string_view tag = text.substr(i + 1, close - i - 1);
    bool known = true;
    Color color;
    if (tag.starts_with("color=") && ParseColor(tag.substr(6), &color)) {
      flush(i);
      colors.push_back(color);
    } else if (tag == "/color" && colors.size() > 1) {
      flush(i);
      colors.pop_back();
    } else if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i" || tag == "/size" ||
               (tag.starts_with("size=") && IsNumber(tag.substr(5)))) {
      flush(i);
    } else {
      known = false;
    }
    if (known) {
      start = close + 1;
      i = close + 1;
    } else {
      // Steps over the bracket alone, so a real tag further on is still found: "<<b>" keeps the
      // first "<" as text and reads the <b>.
      ++i;
    }
  }
  flush(text.size());
  return spans;
}

}  // namespace engine
