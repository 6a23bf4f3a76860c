// Fits a UI panel's anchors to the screen's safe area: the device's safe area, with 100 pixels
// taken off both ends of the long axis on very long screens (long side over short side above
// 1.8277777). Applied at creation and again whenever the result changes.
#pragma once

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace mossbay {

// Sets `panel`'s anchors to `area` (screen pixels); an axis not conformed spans the whole
// screen. Logs what it applied; does nothing while the screen has no size.
void FitPanelToArea(engine::UiTransform& panel, engine::Rect area, bool conformX, bool conformY);

class SafeAreaTGUI : public engine::Behaviour {
 public:
  enum class SimDevice { None = 0, iPhoneX = 1, iPhoneXsMax = 2 };
  struct SimulatedArea {
    engine::Rect portrait, landscape;  // fractions of the screen
  };

  static constexpr float kLongScreenRatio = 1.8277777f;
  static constexpr float kLongScreenInset = 100;

  // The editor simulation: this program never runs in an editor, so it is kept but not used.
  SimDevice Sim = SimDevice::None;
  SimulatedArea NSA_iPhoneX{{0, 0.04187192f, 1, 0.9039409f},
                            {0.054187194f, 0.056f, 0.89162564f, 0.944f}};
  SimulatedArea NSA_iPhoneXsMax{{0, 0.03794643f, 1, 0.9129464f},
                                {0.04910714f, 0.050724637f, 0.90178573f, 0.9492754f}};
  engine::Ref<engine::UiTransform> Panel;
  engine::Rect LastSafeArea{0, 0, 0, 0};
  bool ConformX = true;
  bool ConformY = true;

  // The safe area this component applies, in screen pixels.
  static engine::Rect GetSafeArea();
  void Refresh();

  void OnCreate() override;
  void OnUpdate() override;

 private:
  void ApplySafeArea(engine::Rect r);
};

}  // namespace mossbay
