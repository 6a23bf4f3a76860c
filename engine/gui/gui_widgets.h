// Widgets for GUI drawers (gui.h); call them only from a drawer. Positions and sizes are GUI
// pixels from the screen's top-left corner, y down, as overlay layouts are written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/value_types.h"

namespace engine::gui {

struct Style {
  Color text{1, 1, 1, 1};
  Color background{0, 0, 0, 0};
  float padding = 0;  // pixels on each side of the contents
};

// A fixed window without a title bar over `rect`. Every BeginWindow needs its EndWindow.
void BeginWindow(std::string_view id, Rect rect, const Style& style);
void EndWindow();

// True in the frame the pointer is released over it after pressing it. A zero size fits the
// label.
bool Button(std::string_view label, Vec2 size = Vec2{0});
bool Toggle(std::string_view label, bool* value);
void Label(std::string_view text, Color color, bool wrap = true);
// Text with rich-text markup (rich_text.h), wrapped at the window's edge.
void RichLabel(std::string_view text, Color base);
// The next widget goes on the same line.
void SameLine();

// A scrolled area of `size` (0 on a side: the rest of the window) whose contents start at the
// scroll position `scroll` (clamped to the contents; +infinity is the end). EndScrollArea
// answers the position after this frame, the pointer's wheel included.
void BeginScrollArea(std::string_view id, Vec2 size, Vec2 scroll);
Vec2 EndScrollArea();

// A grid of buttons, `columns` to a row, at least `minHeight` high in all; answers the index
// pressed this frame, else `selected`.
int SelectionGrid(int selected, const std::vector<std::string>& labels, int columns,
                  float minHeight, const Style& style);

// While the pointer drags from a press inside `rect`, its movement in this frame; else zero.
Vec2 PointerDragIn(Rect rect);

}  // namespace engine::gui
