/*
 * Counts updates and, once more than half a second of real time has passed, turns the count into a
 * whole rate and keeps its text, which a GUI callback draws. OnStart sets the first deadline;
 * OnEnable and OnDisable add and remove the callback.
 */
#include "src/debug/fps_counter.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/gui/debug_tools.h"
#include "engine/gui/gui_widgets.h"

namespace mossbay {
namespace {

// Goes up one level, to the direct parent, not to the root.
engine::SceneObject* Holder(engine::SceneObject* self) {
  engine::Transform* parent = self->transform()->parent();
  return parent ? parent->sceneObject() : self;
}

}  // namespace

void FPSCounter::OnStart() {
  m_FpsNextPeriod = static_cast<float>(engine::Time::RealtimeSinceStartup()) + fpsMeasurePeriod;
  engine::SceneObject* holder = Holder(sceneObject());
  holder->KeepAcrossLoads();
  if (!engine::DebugTools::Allowed()) engine::Destroy(holder);
}

void FPSCounter::OnUpdate() {
  ++m_FpsAccumulator;
  const float now = static_cast<float>(engine::Time::RealtimeSinceStartup());
  if (now <= m_FpsNextPeriod) return;
  // Clock values carry rounding: a steady 60 frames a second must not read as 59.
  constexpr double kSlack = 1e-3;
  // Divides by the time really elapsed, which is the overrun past the deadline plus the period.
  // With a deadline of 10.5, now 10.6 and 24 frames, that is 24 / 0.6 = 40; dividing by 0.5 would
  // claim 48.
  m_CurrentFps = static_cast<std::int32_t>(
      static_cast<double>(m_FpsAccumulator) /
          (static_cast<double>(now) - m_FpsNextPeriod + fpsMeasurePeriod) +
      kSlack);
  m_FpsAccumulator = 0;
  // Counted from now, not from the old deadline, so a long stall gives one low reading and then a
  // full new period.
  m_FpsNextPeriod = now + fpsMeasurePeriod;
  m_Text = std::to_string(m_CurrentFps) + " FPS";
}

void FPSCounter::OnEnable() {
  engine::Ref<FPSCounter> me(this);
  drawer_ = engine::Gui::AddDrawer([me] {
    FPSCounter* f = me.get();
    // The text is empty until the first period ends, so no label shows before that.
    if (!f || !f->IsActiveAndEnabled() || f->IsMarkedForDestroy() || f->m_Text.empty()) return;
    engine::gui::BeginWindow("FPSCounter", engine::Rect{4, 4, 110, 26},
                             {engine::Color{0, 1, 0, 1}, engine::Color{0, 0, 0, 0.5f}, 4});
    engine::gui::Label(f->m_Text, engine::Color{0, 1, 0, 1}, false);
    engine::gui::EndWindow();
  });
}

void FPSCounter::OnDisable() {
  if (drawer_) engine::Gui::RemoveDrawer(drawer_);
  drawer_ = 0;
}

void RegisterFPSCounterTypes() {
  engine::Types::Register<FPSCounter>("FPSCounter").Base<engine::Behaviour>();
}

}  // namespace mossbay
