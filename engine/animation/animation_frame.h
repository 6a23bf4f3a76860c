// The animation step of the frame (with the tweens, after the updates): every enabled animation
// player and particle system advances by the frame's time.
#pragma once

namespace engine {

class AnimationPlayer;
class ParticleSystem;

class AnimationFrame {
 public:
  // Adds the step to the frame once per run.
  static void Install();
  static void Add(AnimationPlayer* player);
  static void Remove(AnimationPlayer* player);
  static void Add(ParticleSystem* system);
  static void Remove(ParticleSystem* system);
  // One step; the frame calls it with the frame's times.
  static void Step(float deltaTime, float unscaledDeltaTime);

 private:
  AnimationFrame() = delete;
};

}  // namespace engine
