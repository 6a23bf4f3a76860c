// A particle system: emits particles at a rate and in bursts over a cycle of `duration` seconds
// (repeating when looping), each with a start lifetime, speed, size and colour drawn between
// two bounds, moving under gravity in the object's space or in the world, and draws them as
// camera-facing quads through the renderer (its material; white when the material has no main
// texture). A fixed seed makes every run the same; seed 0 draws a new one at each play.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "engine/render/renderer.h"

namespace engine {

enum class SimulationSpace : std::int32_t { Local = 0, World = 1 };
enum class EmitShape : std::int32_t { Cone = 0, Sphere = 1 };

// `count` particles at `time` into the cycle, `cycles` times (0: every `interval` to the end).
struct ParticleBurst {
  float time = 0;
  int count = 10;
  int cycles = 1;
  float interval = 0.01f;
};

struct Particle {
  Vec3 position{0};
  Vec3 velocity{0};
  Color color{1, 1, 1, 1};
  float size = 1;
  float age = 0;
  float lifetime = 1;
};

class ParticleSystem : public Renderer {
 public:
  // Past this no system holds more particles, whatever its settings say.
  static constexpr int kParticleLimit = 20000;

  ParticleSystem();
  ~ParticleSystem() override;

  float duration = 5;
  bool looping = true;
  bool playOnEnable = true;
  bool unscaledTime = false;
  Vec2 startLifetime{5, 5};  // seconds, from min to max
  Vec2 startSpeed{5, 5};
  Vec2 startSize{1, 1};
  Color startColor{1, 1, 1, 1};
  Color startColorMax{1, 1, 1, 1};  // each particle's colour lies between the two
  float gravityModifier = 0;        // times 9.81 downwards, in the world
  SimulationSpace simulationSpace = SimulationSpace::Local;
  int maxParticles = 1000;
  float rateOverTime = 10;  // per second
  std::vector<ParticleBurst> bursts;
  EmitShape shape = EmitShape::Cone;
  float shapeAngle = 25;  // the cone's half angle around the object's up, degrees
  float shapeRadius = 0;  // particles start within this distance of the centre
  std::uint32_t seed = 0;

  void Play();
  // Stops emitting; the particles alive live out their lives (or go at once with `clear`).
  void Stop(bool clear = false);
  void Pause();
  void Clear();
  // Emits `count` particles now (bounded by the particle limit).
  void Emit(int count);
  // Advances by `dt` seconds; the frame calls it.
  void Simulate(float dt);

  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  bool isStopped() const { return !playing_ && !paused_; }
  bool isEmitting() const { return emitting_ && !paused_; }
  // Drawn by a camera in the last rendered frame.
  bool isVisible() const;
  int particleCount() const { return static_cast<int>(particles_.size()); }
  // Seconds into the current cycle.
  float time() const { return time_; }
  const std::vector<Particle>& particles() const { return particles_; }

  Bounds bounds() const override;
  void Submit(DrawList& list) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  int Capacity() const;
  void EmitOne();
  void RunBursts(double from, double to, bool withStart);
  float Range(Vec2 r);

  std::vector<Particle> particles_;
  std::mt19937 rng_{1};
  double time_ = 0;
  double rateCarry_ = 0;
  bool playing_ = false;
  bool paused_ = false;
  bool emitting_ = false;
  bool cycleStart_ = false;  // bursts at the cycle's start are still due
  std::int64_t drawnFrame_ = -2;
};

}  // namespace engine
