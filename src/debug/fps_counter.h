// The frame-rate label: counts frames over half-second periods of real time and shows
// "{0} FPS" in the screen's top-left corner. Where the debug tools are not allowed it removes
// its object (its parent's, when it has one) before its first frame.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/gui/gui.h"

namespace mossbay {

class FPSCounter : public engine::Behaviour {
 public:
  static constexpr float fpsMeasurePeriod = 0.5f;
  static constexpr const char* display = "{0} FPS";

  std::int32_t m_FpsAccumulator = 0;
  float m_FpsNextPeriod = 0;
  std::int32_t m_CurrentFps = 0;
  std::string m_Text;

  void OnStart() override;
  void OnUpdate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Gui::DrawerId drawer_ = 0;
};

void RegisterFPSCounterTypes();

}  // namespace mossbay
