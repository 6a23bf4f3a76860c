/*
 * Wraps ImGui calls in the engine's own value types, so drawers need no ImGui headers. Most
 * widgets pass straight through; the rich label, scroll area and selection grid add layout logic
 * of their own. Style pushes are paired with pops inside each widget, except for windows, where
 * the begin call pushes and the end call pops.
 */
#include "engine/gui/gui_widgets.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "engine/gui/rich_text.h"

namespace engine::gui {
namespace {

ImVec4 ToIm(Color c) {
  return ImVec4(c.r, c.g, c.b, c.a);
}

// ImGui wants NUL-ended text; labels are short, so a copy is fine.
std::string Z(std::string_view text) {
  return std::string(text);
}

// NaN gives 0 and +infinity gives the maximum. The inner max keeps the upper bound from falling
// below 0, which std::clamp does not allow.
float ClampScroll(float v, float max) {
  if (std::isnan(v)) return 0;
  return std::clamp(v, 0.f, std::max(max, 0.f));
}

}  // namespace

void BeginWindow(std::string_view id, Rect rect, const Style& style) {
  // Position and size apply to the next Begin, so they must be set before it.
  ImGui::SetNextWindowPos(ImVec2(rect.x, rect.y));
  ImGui::SetNextWindowSize(ImVec2(rect.width, rect.height));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, ToIm(style.background));
  ImGui::PushStyleColor(ImGuiCol_Text, ToIm(style.text));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(style.padding, style.padding));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.f);
  ImGui::Begin(Z(id).c_str(), nullptr,
               ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
}

void EndWindow() {
  // ImGui wants End even when Begin reports a hidden window. The counts below match the three
  // variables and two colours pushed in BeginWindow.
  ImGui::End();
  ImGui::PopStyleVar(3);
  ImGui::PopStyleColor(2);
}

bool Button(std::string_view label, Vec2 size) {
  return ImGui::Button(Z(label).c_str(), ImVec2(size.x, size.y));
}

bool Toggle(std::string_view label, bool* value) {
  return ImGui::Checkbox(Z(label).c_str(), value);
}

void Label(std::string_view text, Color color, bool wrap) {
  ImGui::PushStyleColor(ImGuiCol_Text, ToIm(color));
  if (wrap) ImGui::PushTextWrapPos(0.f);
  // Passing both ends means the text needs no NUL, and a percent sign is not taken as a format.
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  if (wrap) ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
}

void RichLabel(std::string_view text, Color base) {
  const std::vector<RichSpan> spans = ParseRichText(text, base);
  ImGui::PushTextWrapPos(0.f);
  bool lineStart = true;
  for (const RichSpan& span : spans) {
    if (span.text == "\n") {
      // A text item already moves the cursor to the next line, so the first break after text adds
      // nothing. In "a\n\nb" the first break only marks a line start and the second adds the empty
      // line.
      if (lineStart) ImGui::NewLine();
      lineStart = true;
      continue;
    }
    // Zero spacing joins spans of one line without a gap.
    if (!lineStart) ImGui::SameLine(0.f, 0.f);
    ImGui::PushStyleColor(ImGuiCol_Text, ToIm(span.color));
    ImGui::TextUnformatted(span.text.data(), span.text.data() + span.text.size());
    ImGui::PopStyleColor();
    lineStart = false;
  }
  ImGui::PopTextWrapPos();
}

void SameLine() {
  ImGui::SameLine();
}

void BeginScrollArea(std::string_view id, Vec2 size, Vec2 scroll) {
  const std::string name = Z(id);
  // The child window of the last frame takes the position before it lays out this frame.
  ImGuiWindow* parent = ImGui::GetCurrentWindow();
  const ImGuiID childId = parent->GetID(name.c_str());
  char full[512];
  // Has to match the name ImGui builds for a child window. If no window is found, as on the first
  // frame, the scroll position is not applied.
  ImFormatString(full, sizeof full, "%s/%s_%08X", parent->Name, name.c_str(), childId);
  if (ImGuiWindow* child = ImGui::FindWindowByName(full)) {
    // The limit comes from the last layout, so +infinity reaches the end of the contents as they
    // were then.
    child->Scroll.x = ClampScroll(scroll.x, child->ScrollMax.x);
    child->Scroll.y = ClampScroll(scroll.y, child->ScrollMax.y);
  }
  ImGui::BeginChild(name.c_str(), ImVec2(size.x, size.y), false,
                    ImGuiWindowFlags_HorizontalScrollbar);
}

Vec2 EndScrollArea() {
  // Must be read before EndChild, while the child is still the current window.
  const Vec2 scroll{ImGui::GetScrollX(), ImGui::GetScrollY()};
  ImGui::EndChild();
  return scroll;
}

int SelectionGrid(int selected, const std::vector<std::string>& labels, int columns,
                  float minHeight, const Style& style) {
  if (labels.empty() || columns < 1) return selected;
  // Rounds up: 7 labels in 3 columns give (7 + 2) / 3 = 3 rows.
  const int rows = (static_cast<int>(labels.size()) + columns - 1) / columns;
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  // The gaps between columns are taken off first: 316 pixels with spacing 8 and 3 columns leave
  // (316 - 16) / 3 = 100 for each button.
  const float width =
      std::max(1.f, (ImGui::GetContentRegionAvail().x - spacing * (columns - 1)) / columns);
  const float height = std::max(ImGui::GetFrameHeight(), minHeight / rows);
  ImGui::PushStyleColor(ImGuiCol_Text, ToIm(style.text));
  ImGui::PushStyleColor(ImGuiCol_Button, ToIm(style.background));
  int answer = selected;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (i % columns != 0) ImGui::SameLine();
    // The index as id keeps buttons with equal labels apart.
    ImGui::PushID(static_cast<int>(i));
    if (ImGui::Button(labels[i].c_str(), ImVec2(width, height))) answer = static_cast<int>(i);
    ImGui::PopID();
  }
  ImGui::PopStyleColor(2);
  return answer;
}

Vec2 PointerDragIn(Rect rect) {
  const ImGuiIO& io = ImGui::GetIO();
  // ImGui reports a drag only once the pointer has moved past its threshold, so a slightly shaky
  // click gives zero.
  if (!ImGui::IsMouseDragging(ImGuiMouseButton_Left)) return Vec2{0};
  // Tests where the press began, not where the pointer is, so a drag continues after leaving the
  // area.
  if (!rect.Contains(Vec2{io.MouseClickedPos[0].x, io.MouseClickedPos[0].y})) return Vec2{0};
  return Vec2{io.MouseDelta.x, io.MouseDelta.y};
}

}  // namespace engine::gui
