// The rich-text markup of log lines: <color=NAME or #RRGGBB[AA]>, <b>, <i> and <size=N> with
// their closing tags. Colours nest; bold, italic and size are read and dropped (the GUI has one
// face and one size). Anything else that looks like a tag stays text.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/value_types.h"

namespace engine {

struct RichSpan {
  std::string_view text;  // into the parsed text
  Color color;
};

// Spans in order; a span never holds a line break, which ends its own span of `\n`.
std::vector<RichSpan> ParseRichText(std::string_view text, Color base);

}  // namespace engine
