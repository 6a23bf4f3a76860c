/*
 * Keeps a panel's anchors matched to the usable part of the screen. Refresh runs at creation and
 * on every update, but it passes an area on only when it differs from LastSafeArea, so the anchors
 * and the log are left alone in between. FitPanelToArea turns pixels into anchor fractions and
 * needs no component.
 */
#include "src/foundation/ui/safe_area_tgui.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/input/screen.h"

namespace mossbay {
namespace {

// Numbers as the log line shows them: whole numbers without a fraction.
std::string Num(float v) {
  char buf[32];
  // The bound keeps the cast within range. Plain %g would show 1234567 as 1.23457e+06.
  if (std::isfinite(v) && v == std::floor(v) && std::abs(v) < 1e9f) {
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
  } else {
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  }
  return buf;
}

}  // namespace

engine::Rect SafeAreaTGUI::GetSafeArea() {
  engine::Rect area = engine::Screen::SafeArea();
  const float w = static_cast<float>(engine::Screen::Width());
  const float h = static_cast<float>(engine::Screen::Height());
  const float longSide = std::max(w, h), shortSide = std::min(w, h);
  // 1920 by 1080 gives 1.78 and keeps the device's area. 2400 by 1080 gives 2.22, so a full-screen
  // area becomes x 100 and width 2200.
  if (shortSide > 0 && longSide / shortSide > kLongScreenRatio) {
    // Position and size change independently: the result starts at 100 whatever the inset.
    if (h < w) {
      area.x = kLongScreenInset;
      area.width -= 2 * kLongScreenInset;
    } else {
      area.y = kLongScreenInset;
      area.height -= 2 * kLongScreenInset;
    }
  }
  return area;
}

void SafeAreaTGUI::OnCreate() {
  Panel = dynamic_cast<engine::UiTransform*>(transform());
  if (!Panel) {
    engine::Log::Error("Cannot apply safe area - no RectTransform found on " +
                       sceneObject()->name());
    // The whole object goes, not just this component, and Refresh is skipped.
    engine::Destroy(sceneObject());
    return;
  }
  Refresh();
}

void SafeAreaTGUI::OnUpdate() {
  Refresh();
}

void SafeAreaTGUI::Refresh() {
  const engine::Rect area = GetSafeArea();
  // LastSafeArea starts as all zeros, so the first real area counts as a change.
  if (!(area == LastSafeArea)) ApplySafeArea(area);
}

void SafeAreaTGUI::ApplySafeArea(engine::Rect r) {
  engine::UiTransform* panel = Panel.get();
  if (!panel) return;
  LastSafeArea = r;
  FitPanelToArea(*panel, r, ConformX, ConformY);
}

void FitPanelToArea(engine::UiTransform& panel, engine::Rect r, bool conformX, bool conformY) {
  const float w = static_cast<float>(engine::Screen::Width());
  const float h = static_cast<float>(engine::Screen::Height());
  if (w <= 0 || h <= 0) return;
  if (!conformX) {
    r.x = 0;
    r.width = w;
  }
  if (!conformY) {
    r.y = 0;
    r.height = h;
  }
  // Anchors are fractions of the screen: x 100 and width 2200 on 2400 pixels give about 0.042 and
  // 0.958.
  panel.SetAnchorMin({r.x / w, r.y / h});
  panel.SetAnchorMax({(r.x + r.width) / w, (r.y + r.height) / h});
  engine::Log::Info("New safe area applied to " + panel.sceneObject()->name() + ": x=" +
                    Num(r.x) + ", y=" + Num(r.y) + ", w=" + Num(r.width) + ", h=" +
                    Num(r.height) + " on full extents w=" + Num(w) + ", h=" + Num(h));
}

}  // namespace mossbay
