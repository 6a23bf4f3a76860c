// Keeping world layouts in step with the screen: an orthographic camera sized from a reference
// resolution at 100 pixels per unit, a world object held at an anchor point of the safe area as
// seen through a camera, and a world layer scaled like a canvas. A missing camera or canvas is a
// log line, not a crash.
#pragma once

#include <cstdint>

#include "engine/render/camera.h"
#include "engine/ui/canvas_scaler.h"

namespace mossbay {

class AdjustCameraSizeByReferenceResolution : public engine::Behaviour {
 public:
  bool matchWidth = false;
  engine::Vec2 referenceResolution{1366, 768};
  engine::Ref<engine::Camera> m_Camera;

  void Adjust();
  void OnCreate() override;
};

class GameViewAnchor : public engine::Behaviour {
 public:
  enum class GameViewAnchorPos {
    Top_Left = 0,
    Top_Right = 1,
    Top = 2,
    Left = 3,
    Right = 4,
    Bottom = 5,
    Bottom_Left = 6,
    Bottom_Right = 7,
    Center = 8,
  };
  enum class SimDevice { None = 0, iPhoneX = 1, iPhoneXsMax = 2 };

  bool ConformX = true;
  bool ConformY = true;
  engine::Ref<engine::Camera> followCamera;  // the main camera when unset
  GameViewAnchorPos anchorPostion = GameViewAnchorPos::Top_Left;
  SimDevice Sim = SimDevice::None;  // the editor's simulation; never used outside it

  void Refresh();
  void OnUpdate() override;

 private:
  void Apply(engine::Rect area);
  engine::Rect _lastSafeArea{0, 0, 0, 0};
  GameViewAnchorPos _lastAnchorPos = GameViewAnchorPos::Top_Left;
  std::int32_t _lastScreenWidth = 0, _lastScreenHeight = 0;
  engine::Vec3 _lastLossyScale{0};
  bool applied_ = false;
  bool noCameraLogged_ = false;
};

class GameViewLayerScalar : public engine::Behaviour {
 public:
  engine::Ref<engine::CanvasScaler> referenceCanvas;

  void Scale();
  void OnCreate() override;
  void OnStart() override;

 private:
  bool logged_ = false;
};

// Describes the screen adaptation components to the type registry.
void RegisterScreenAdaptationTypes();

}  // namespace mossbay
