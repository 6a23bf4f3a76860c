// World-space screen adaptation: an orthographic camera sized from a reference resolution, an
// object kept at a point of the safe area as seen through a camera, and a world layer scaled to
// match a canvas scaler. A missing camera or canvas is logged and the component waits for one.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas_scaler.h"

namespace mossbay {

class AdjustCameraSizeByReferenceResolution : public engine::Behaviour {
 public:
  bool matchWidth = false;
  engine::Vec2 referenceResolution{1366, 768};

  // The orthographic size at 100 pixels per world unit for a screen.
  static float SizeFor(bool matchWidth, engine::Vec2 reference, int width, int height);
  void Adjust();

  void OnCreate() override;
  // Again before the first frame, for a camera added after this component.
  void OnStart() override;
};

enum class GameViewAnchorPos {
  Top_Left = 0,
  Top_Right = 1,
  Top = 2,
  Left = 3,
  Right = 4,
  Bottom = 5,
  Bottom_Left = 6,
  Bottom_Right = 7,
  Center = 8
};

class GameViewAnchor : public engine::Behaviour {
 public:
  bool ConformX = true;
  bool ConformY = true;
  engine::Ref<engine::Camera> followCamera;  // the main camera when unset
  GameViewAnchorPos anchorPostion = GameViewAnchorPos::Top_Left;

  // The device's safe area, with a fixed 100-pixel inset on both ends of the long axis of
  // screens longer than 1.8277777 : 1.
  static engine::Rect SafeArea();
  // Applies when anything it was placed for changed.
  void Refresh();
  void OnUpdate() override { Refresh(); }

 private:
  void Apply(engine::Rect area, int width, int height);
  engine::Rect _lastSafeArea{0, 0, 0, 0};
  GameViewAnchorPos _lastAnchorPos = GameViewAnchorPos::Top_Left;
  int _lastScreenWidth = 0;
  int _lastScreenHeight = 0;
  engine::Vec3 _lastLossyScale{0};
  bool applied_ = false;
  bool warnedNoCamera_ = false;
};

class GameViewLayerScalar : public engine::Behaviour {
 public:
  engine::Ref<engine::CanvasScaler> referenceCanvas;

  void Scale();
  void OnCreate() override { Scale(); }
  void OnStart() override;
};

}  // namespace mossbay
