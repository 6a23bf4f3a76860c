/*
 * Records world-space shapes into one shared state and later projects them onto an ImGui draw
 * list. The first shape of a run installs a frame-start hook that clears the lists and makes sure
 * the GUI overlay exists, so code that never draws a gizmo costs nothing per frame. Rectangles and
 * boxes are broken down into plain lines, so the line limit and the drawing code cover them too.
 */
#include "engine/gui/gizmos.h"

#include <imgui.h>

#include <optional>

#include "engine/core/engine.h"
#include "engine/core/frame_hooks.h"
#include "engine/gui/debug_tools.h"
#include "engine/gui/gui.h"
#include "engine/gui/gui_input.h"
#include "engine/render/camera.h"

namespace engine {
namespace {

struct GizmoState {
  std::vector<GizmoLine> lines;
  std::vector<GizmoLabel> labels;
  std::optional<FrameHookId> hook;
};

GizmoState& S() {
  static GizmoState s;
  static const bool registered = [] {
    StaticReset::Register(&s, [] {
      // The hook goes first, because the assignment below forgets its id.
      if (s.hook) FrameHooks::Remove(*s.hook);
      s = GizmoState{};
    });
    return true;
  }();
  (void)registered;
  return s;
}

// Shapes are recorded from the first one on; the frame's start drops the last frame's.
GizmoState& Recording() {
  // The hook outlives Clear, which empties only the two lists, so this setup runs once until a
  // static reset.
  GizmoState& s = S();
  if (!s.hook) {
    s.hook = FrameHooks::Add(FramePhase::BeginFrame, [] { Gizmos::Clear(); });
    Gui::EnsureOverlay();
  }
  return s;
}

ImU32 ToImColor(Color c) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

}  // namespace

void Gizmos::Line(Vec3 from, Vec3 to, Color color) {
  GizmoState& s = Recording();
  if (s.lines.size() < kMaxLines) s.lines.push_back({from, to, color});
}

void Gizmos::WireRect(Vec3 lowerLeft, Vec2 size, Color color) {
  const Vec3 a = lowerLeft, b = a + Vec3(size.x, 0, 0), c = a + Vec3(size.x, size.y, 0),
             d = a + Vec3(0, size.y, 0);
  Line(a, b, color);
  Line(b, c, color);
  Line(c, d, color);
  Line(d, a, color);
}

void Gizmos::WireBox(Vec3 center, Vec3 size, Color color) {
  const Vec3 h = size * 0.5f;
  auto corner = [&](int i) {
    return center + Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
  };
  // Corner bits 1, 2 and 4 choose the positive side in x, y and z. An edge joins corners that
  // differ in one bit and is drawn from the end where the bit is clear: corner 0 gives 0-1, 0-2
  // and 0-4, corner 7 gives none. That makes twelve edges without duplicates.
  for (int i = 0; i < 8; ++i) {
    for (int bit : {1, 2, 4}) {
      if (!(i & bit)) Line(corner(i), corner(i | bit), color);
    }
  }
}

void Gizmos::Label(Vec3 position, std::string text, Color color) {
  GizmoState& s = Recording();
  if (s.labels.size() < kMaxLabels) s.labels.push_back({position, std::move(text), color});
}

const std::vector<GizmoLine>& Gizmos::Lines() {
  return S().lines;
}
const std::vector<GizmoLabel>& Gizmos::Labels() {
  return S().labels;
}
bool Gizmos::HasShapes() {
  const GizmoState& s = S();
  return !s.lines.empty() || !s.labels.empty();
}

void Gizmos::Clear() {
  GizmoState& s = S();
  s.lines.clear();
  s.labels.clear();
}

namespace detail {

void DrawGizmos(ImDrawList* list) {
  const GizmoState& s = S();
  if (s.lines.empty() && s.labels.empty()) return;
  if (!DebugTools::Allowed()) return;
  Camera* camera = Camera::Main();
  if (!camera || camera->targetTexture) return;  // only what the screen shows
  const float height = ImGui::GetIO().DisplaySize.y;
  // An orthographic camera gets a limit so low that ordinary depths pass and nothing is cut.
  const float near = camera->orthographic ? -1e30f : camera->nearClip;
  auto toGui = [&](Vec3 screen) { return ImVec2(screen.x, height - screen.y); };
  for (const GizmoLine& line : s.lines) {
    Vec3 a = camera->WorldToScreenPoint(line.from);
    Vec3 b = camera->WorldToScreenPoint(line.to);
    if (a.z < near && b.z < near) continue;
    // A line that crosses the near plane is cut there, so nothing behind the camera is drawn.
    if (a.z < near || b.z < near) {
      const Vec3 wa = line.from, wb = line.to;
      // One end is in front of the limit and the other behind, so the divisor is not zero. With
      // near 0.3, a.z -0.7 and b.z 1.3, t is 1.0 / 2.0 = 0.5. The cut is made in world space and
      // projected afresh, since the screen position of a point behind the camera cannot be used.
      const float t = (near - a.z) / (b.z - a.z);
      const Vec3 cut = camera->WorldToScreenPoint(wa + (wb - wa) * t);
      (a.z < near ? a : b) = cut;
    }
    list->AddLine(toGui(a), toGui(b), ToImColor(line.color));
  }
  for (const GizmoLabel& label : s.labels) {
    const Vec3 p = camera->WorldToScreenPoint(label.position);
    if (p.z < near) continue;
    list->AddText(toGui(p), ToImColor(label.color), label.text.c_str());
  }
}

}  // namespace detail
}  // namespace engine
