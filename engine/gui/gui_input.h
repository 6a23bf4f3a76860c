// Private to gui: the frame's pointer handed to the GUI, and the gizmos drawn under its windows.
#pragma once

struct ImGuiIO;
struct ImDrawList;

namespace engine::detail {

// The first touch acts as the left mouse button while there is one; else the mouse. Positions
// become GUI pixels (from the top-left corner).
void FeedPointer(ImGuiIO& io);
// Draws the frame's gizmos through the main camera when the debug tools are allowed.
void DrawGizmos(ImDrawList* list);

}  // namespace engine::detail
