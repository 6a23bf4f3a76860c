/*
 * Sizes a camera, pins world objects to points of the safe area and scales a world layer from a
 * canvas scaler, then describes these components and the UI anchors to the type registry. The
 * anchor works by polling: each update, Refresh gathers the safe area, screen size, anchor choice
 * and world scale, and Apply runs only if one differs from the last placement. Apply stores those
 * values itself, so the two methods must agree on what is compared.
 */
#include "src/interaction/screen/game_view_anchor.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/input/screen.h"
#include "engine/ui/ui_types.h"
#include "src/foundation/ui/safe_area_tgui.h"
#include "src/interaction/screen/tgui_anchor.h"

namespace mossbay {
namespace {

// Formats a number for the log line. Whole values are printed as integers because %g keeps six
// significant digits and would turn 1234567 into 1.23457e+06; 0.5 still prints as 0.5.
std::string Num(float v) {
  char buf[32];
  // The finite and size tests also protect the cast below, which is undefined for values that do
  // not fit a long long.
  if (std::isfinite(v) && v == std::floor(v) && std::abs(v) < 1e9f) {
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
  } else {
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  }
  return buf;
}

}  // namespace

void AdjustCameraSizeByReferenceResolution::OnCreate() {
  // Looked up once here; Adjust works from the stored reference and does not search again.
  m_Camera = sceneObject()->GetComponent<engine::Camera>();
  Adjust();
}

void AdjustCameraSizeByReferenceResolution::Adjust() {
  engine::Camera* cam = m_Camera.get();
  if (!cam) {
    engine::Log::Warning("AdjustCameraSizeByReferenceResolution: no camera on the object",
                         sceneObject());
    return;
  }
  const float rx = referenceResolution.x, ry = referenceResolution.y;
  // Written as negated comparisons so that NaN is rejected along with zero and negative values.
  // The camera then keeps the size it has.
  if (!(rx > 0) || !(ry > 0)) return;
  if (matchWidth) {
    const float w = static_cast<float>(engine::Screen::Width());
    const float h = static_cast<float>(engine::Screen::Height());
    // Holds the visible width at the reference width. For 1366x768 on a 1000x1000 screen this is 1
    // / 0.5622 * 3.84 = 6.83, half of the 13.66 units that 1366 pixels make.
    cam->orthographicSize = (h / w) / (ry / rx) * ry * 0.01f * 0.5f;
  } else {
    cam->orthographicSize = ry * 0.01f * 0.5f;
  }
}

void GameViewAnchor::OnUpdate() {
  Refresh();
}

void GameViewAnchor::Refresh() {
  const engine::Rect area = SafeAreaTGUI::GetSafeArea();
  const std::int32_t w = engine::Screen::Width(), h = engine::Screen::Height();
  const engine::Vec3 scale = transform()->lossyScale();
  // Until applied_ is set the stored values mean nothing, so the first call goes through whatever
  // they hold.
  if (applied_ && area == _lastSafeArea && anchorPostion == _lastAnchorPos &&
      w == _lastScreenWidth && h == _lastScreenHeight && scale == _lastLossyScale)
    return;
  Apply(area);
}

void GameViewAnchor::Apply(engine::Rect r) {
  const int pos = static_cast<int>(anchorPostion);
  // The value later indexes a table of nine points, so anything outside 0 to 8 has to stop here.
  if (pos < 0 || pos > 8) {
    engine::Log::Error(
        "GameViewAnchor: anchor position " + std::to_string(pos) + " is out of range",
        sceneObject());
    return;
  }
  engine::Camera* cam = followCamera.usable() ? followCamera.get() : engine::Camera::Main();
  if (!cam) {
    // Refresh comes back every update while there is no camera, so the flag limits the warning to
    // once per absence; finding a camera clears it.
    if (!noCameraLogged_)
      engine::Log::Warning("GameViewAnchor: no camera to follow", sceneObject());
    noCameraLogged_ = true;
    return;
  }
  noCameraLogged_ = false;
  applied_ = true;
  // Stored before the Conform adjustments below overwrite r. Refresh compares against the raw safe
  // area, so storing the adjusted one would make them differ, and place the object again, on every
  // update.
  _lastSafeArea = r;
  _lastAnchorPos = anchorPostion;
  _lastScreenWidth = engine::Screen::Width();
  _lastScreenHeight = engine::Screen::Height();
  _lastLossyScale = transform()->lossyScale();
  const float w = static_cast<float>(_lastScreenWidth), h = static_cast<float>(_lastScreenHeight);
  if (!ConformX) {
    r.x = 0;
    r.width = w;
  }
  if (!ConformY) {
    r.y = 0;
    r.height = h;
  }
  // Corners of the area as viewport fractions: x = 100 and width = 2200 on a 2400-pixel-wide
  // screen give lo.x of about 0.042, hi.x of about 0.958 and a centre of 0.5.
  const engine::Vec2 lo(r.x / w, r.y / h), hi((r.x + r.width) / w, (r.y + r.height) / h);
  const engine::Vec2 c = (lo + hi) * 0.5f;
  // In the order of the GameViewAnchorPos values, so the two must change together: Bottom_Right is
  // 7 and finds {hi.x, lo.y}.
  const engine::Vec2 points[9] = {{lo.x, hi.y}, {hi.x, hi.y}, {c.x, hi.y},
                                  {lo.x, c.y},  {hi.x, c.y},  {c.x, lo.y},
                                  {lo.x, lo.y}, {hi.x, lo.y}, {c.x, c.y}};
  const engine::Vec2 p = points[pos];
  transform()->SetPosition(cam->ViewportToWorldPoint(engine::Vec3(p, 0)));
  engine::Vec3 local = transform()->localPosition();
  // Drops the depth that came with the world point, keeping the object at z 0 within its parent.
  local.z = 0;
  transform()->SetLocalPosition(local);
  // Reports the rectangle after the Conform adjustments, which can differ from the device's safe
  // area.
  engine::Log::Info("New safe area applied to " + sceneObject()->name() + ": x=" + Num(r.x) +
                    ", y=" + Num(r.y) + ", w=" + Num(r.width) + ", h=" + Num(r.height) +
                    " on full extents w=" + Num(w) + ", h=" + Num(h));
}

void GameViewLayerScalar::Scale() {
  engine::CanvasScaler* s = referenceCanvas.get();
  if (!s) {
    // OnCreate and OnStart both come here, so a missing scaler is reported once rather than twice.
    if (!logged_) engine::Log::Warning("GameViewLayerScalar: no canvas scaler set", sceneObject());
    logged_ = true;
    return;
  }
  transform()->SetLocalScale(s->transform()->localScale() * 100.f);
}

void GameViewLayerScalar::OnCreate() {
  Scale();
}
void GameViewLayerScalar::OnStart() {
  // A second pass picks up a reference, or a scaler scale, that was set after creation.
  Scale();
}

void RegisterScreenAdaptationTypes() {
  // GameViewLayerScalar has a field that refers to a CanvasScaler, so the UI types are registered
  // first unless that type is already known.
  if (!engine::Types::Find<engine::CanvasScaler>()) engine::RegisterUiTypes();
  engine::Types::Register<TGUIAnchor>("TGUIAnchor")
      .Base<engine::Behaviour>()
      .Field("side", &TGUIAnchor::side);
  engine::Types::Register<TGUIAnchorFitNotchScreen>("TGUIAnchorFitNotchScreen")
      .Base<engine::Behaviour>()
      .Field("referenceResolution", &TGUIAnchorFitNotchScreen::referenceResolution)
      .Field("maxSafeAreaRatio", &TGUIAnchorFitNotchScreen::maxSafeAreaRatio);
  engine::Types::Register<AdjustCameraSizeByReferenceResolution>(
      "AdjustCameraSizeByReferenceResolution")
      .Base<engine::Behaviour>()
      .Field("matchWidth", &AdjustCameraSizeByReferenceResolution::matchWidth)
      .Field("referenceResolution", &AdjustCameraSizeByReferenceResolution::referenceResolution);
  engine::Types::Register<GameViewAnchor>("GameViewAnchor")
      .Base<engine::Behaviour>()
      .Field("ConformX", &GameViewAnchor::ConformX)
      .Field("ConformY", &GameViewAnchor::ConformY)
      .Field("followCamera", &GameViewAnchor::followCamera)
      .Field("anchorPostion", &GameViewAnchor::anchorPostion)
      .Field("Sim", &GameViewAnchor::Sim);
  engine::Types::Register<GameViewLayerScalar>("GameViewLayerScalar")
      .Base<engine::Behaviour>()
      .Field("referenceCanvas", &GameViewLayerScalar::referenceCanvas);
}

}  // namespace mossbay
