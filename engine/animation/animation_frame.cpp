/*
 * Advances the registered animation players and particle systems once a frame. Members add and
 * remove themselves, and adding one also tries to hook Step into the phase after the updates. Step
 * moves all players first and the particle systems after them.
 */
#include "engine/animation/animation_frame.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/animation/animation_player.h"
#include "engine/animation/particle_system.h"
#include "engine/core/engine.h"
#include "engine/core/frame_hooks.h"
#include "engine/core/time.h"

namespace engine {
namespace {

struct FrameState {
  // Members remove themselves when disabled or destroyed, so none outlive a reset.
  std::vector<AnimationPlayer*> players;
  std::vector<ParticleSystem*> systems;
  FrameHookId hook = 0;
};

FrameState& S() {
  static FrameState s;
  return s;
}

template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
  // Ignoring duplicates keeps an item from advancing twice in one frame.
  if (item && std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

}  // namespace

void AnimationFrame::Install() {
  FrameState& s = S();
  // While the engine is not running, items are still listed but nothing is hooked; a later Add or
  // Install tries again.
  if (s.hook || !Engine::IsRunning()) return;
  s.hook = FrameHooks::Add(FramePhase::AfterUpdate,
                           [] { Step(Time::DeltaTime(), Time::UnscaledDeltaTime()); });
}

void AnimationFrame::Add(AnimationPlayer* player) {
  Install();
  AddOnce(S().players, player);
}
void AnimationFrame::Remove(AnimationPlayer* player) {
  std::erase(S().players, player);
}
void AnimationFrame::Add(ParticleSystem* system) {
  Install();
  AddOnce(S().systems, system);
}
void AnimationFrame::Remove(ParticleSystem* system) {
  std::erase(S().systems, system);
}

void AnimationFrame::Step(float deltaTime, float unscaledDeltaTime) {
  // The negated test also catches NaN. Members are still stepped, just with no time passing.
  if (!(deltaTime > 0) || !std::isfinite(deltaTime)) deltaTime = 0;
  if (!(unscaledDeltaTime > 0) || !std::isfinite(unscaledDeltaTime)) unscaledDeltaTime = 0;
  // Handles: an event may disable or destroy players and systems while the step runs.
  std::vector<Ref<AnimationPlayer>> players(S().players.begin(), S().players.end());
  for (auto& p : players) {
    if (AnimationPlayer* player = p.get(); player && player->IsActiveAndEnabled())
      player->Step(player->unscaled ? unscaledDeltaTime : deltaTime);
  }
  // Copied only after the players have run, so a system enabled by an animation event joins this
  // same step, while a player enabled that way waits for the next.
  std::vector<Ref<ParticleSystem>> systems(S().systems.begin(), S().systems.end());
  for (auto& r : systems) {
    if (ParticleSystem* ps = r.get(); ps && ps->IsActiveAndEnabled())
      ps->Simulate(ps->unscaledTime ? unscaledDeltaTime : deltaTime);
  }
}

}  // namespace engine
