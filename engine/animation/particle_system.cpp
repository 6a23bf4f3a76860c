/*
 * Runs the life of particles from emission to removal. Play starts a cycle and puts the system on
 * the animation frame, which calls Simulate; each step moves and drops the living particles, then
 * emits new ones from bursts and from the rate, both through Emit and EmitOne. Two flags carry the
 * state: emitting_ while the cycle produces particles, playing_ until the last of them is gone as
 * well. The random draws come from rng_ in a fixed order, so reordering them changes what a fixed
 * seed produces.
 */
#include "engine/animation/particle_system.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/animation/animation_frame.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace engine {
namespace {

constexpr float kGravity = 9.81f;

float Finite(float v, float fallback = 0) {
  return std::isfinite(v) ? v : fallback;
}

// The counter moves on at each call, so two systems get different values to mix in even where
// random_device repeats itself.
std::uint32_t FreshSeed() {
  static std::uint32_t counter = 0x9e3779b9u;
  counter = counter * 1664525u + 1013904223u;
  return counter ^ static_cast<std::uint32_t>(std::random_device{}());
}

}  // namespace

ParticleSystem::ParticleSystem() {
  materials_.push_back(Material::DefaultSprite());
}

ParticleSystem::~ParticleSystem() {
  AnimationFrame::Remove(this);
}

int ParticleSystem::Capacity() const {
  return std::clamp(maxParticles, 0, kParticleLimit);
}

// A bad lower bound becomes 0 and a bad upper one the lower. Equal or reversed bounds give the
// lower without a draw, so {5, 5} leaves rng_ untouched.
float ParticleSystem::Range(Vec2 r) {
  const float lo = Finite(r.x), hi = Finite(r.y, lo);
  if (!(hi > lo)) return lo;
  return std::uniform_real_distribution<float>(lo, hi)(rng_);
}

void ParticleSystem::Play() {
  // Resuming keeps the cycle time and the random sequence; only a real start resets them.
  if (paused_) {
    paused_ = false;
    return;
  }
  if (playing_ && emitting_) return;
  rng_.seed(seed != 0 ? seed : FreshSeed());
  playing_ = true;
  emitting_ = true;
  time_ = 0;
  rateCarry_ = 0;
  cycleStart_ = true;
  AnimationFrame::Add(this);
}

void ParticleSystem::Stop(bool clear) {
  emitting_ = false;
  paused_ = false;
  if (clear) Clear();
  // While particles live, playing_ stays set so that Simulate keeps ageing them; it clears the
  // flag after the last.
  if (particles_.empty()) playing_ = false;
}

void ParticleSystem::Pause() {
  if (playing_) paused_ = true;
}

void ParticleSystem::Clear() {
  particles_.clear();
}

void ParticleSystem::Emit(int count) {
  const int room = Capacity() - particleCount();
  count = std::min(count, room);
  if (count <= 0) return;
  particles_.reserve(particles_.size() + static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) EmitOne();
  // Set without emitting_: particles emitted by hand on a stopped system still move and die, but
  // no cycle starts.
  playing_ = true;
  AnimationFrame::Add(this);
}

void ParticleSystem::EmitOne() {
  std::uniform_real_distribution<float> unit(0.f, 1.f);
  Vec3 dir(0, 1, 0);
  if (shape == EmitShape::Sphere) {
    // An even draw of the height z, with the matching ring radius, spreads directions evenly over
    // the sphere.
    const float z = unit(rng_) * 2 - 1, a = unit(rng_) * 6.2831853f;
    const float r = std::sqrt(std::max(0.f, 1 - z * z));
    dir = {r * std::cos(a), r * std::sin(a), z};
  } else {
    const float half = glm::radians(std::clamp(Finite(shapeAngle), 0.f, 180.f));
    const float tilt = unit(rng_) * half, turn = unit(rng_) * 6.2831853f;
    dir = {std::sin(tilt) * std::cos(turn), std::cos(tilt), std::sin(tilt) * std::sin(turn)};
  }
  Particle p;
  p.position = dir * (std::max(0.f, Finite(shapeRadius)) * unit(rng_));
  p.velocity = dir * Range(startSpeed);
  p.lifetime = std::max(0.f, Range(startLifetime));
  p.size = std::max(0.f, Range(startSize));
  const float t = unit(rng_);
  p.color = {startColor.r + (startColorMax.r - startColor.r) * t,
             startColor.g + (startColorMax.g - startColor.g) * t,
             startColor.b + (startColorMax.b - startColor.b) * t,
             startColor.a + (startColorMax.a - startColor.a) * t};
  // Converted once at birth, so world particles do not follow the object afterwards.
  if (simulationSpace == SimulationSpace::World) {
    const Transform* tr = transform();
    p.position = tr->TransformPoint(p.position);
    p.velocity = tr->TransformDirection(p.velocity);
  }
  // Dropped only after all draws are made; a particle without a lifetime would be removed by the
  // next step anyway.
  if (p.lifetime > 0) particles_.push_back(p);
}

void ParticleSystem::RunBursts(double from, double to, bool withStart) {
  for (const ParticleBurst& b : bursts) {
    const double interval = std::isfinite(b.interval) && b.interval > 0.001f ? b.interval : 0.001;
    const double start = std::isfinite(b.time) ? std::max(0.f, b.time) : 0.0;
    // The burst's repeats that fall in (from, to], at most as many as its cycles.
    const double endCycle = std::max<double>(duration, 0.0);
    const std::int64_t cycles = b.cycles > 0 ? b.cycles : std::int64_t{1} << 40;
    std::int64_t k = 0;
    // Skips repeats before `from`. With start 0, interval 0.5 and the span (1, 1.6], k begins at
    // 2; 1.0 is passed over as already handled, 1.5 emits and 2.0 ends the loop.
    if (from > start) k = static_cast<std::int64_t>(std::ceil((from - start) / interval));
    for (; k < cycles; ++k) {
      const double at = start + static_cast<double>(k) * interval;
      if (at > to || at >= endCycle) break;  // the cycle's end is the next one's start
      if (at > from || (withStart && at >= from)) Emit(b.count);
      if (particleCount() >= Capacity()) return;
    }
  }
}

void ParticleSystem::Simulate(float dt) {
  if (!playing_ || paused_) return;
  // A bad step counts as 0 rather than returning, so bursts due at the cycle's start still fire.
  if (!(dt > 0) || !std::isfinite(dt)) dt = 0;
  // Age, move and drop the particles already alive.
  const Vec3 fall(0, -kGravity * Finite(gravityModifier), 0);
  const Vec3 gravity = simulationSpace == SimulationSpace::World
                           ? fall
                           : transform()->InverseTransformDirection(fall);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  // Runs before emission, which frees room under the capacity and leaves new particles at age 0.
  // The negated test also drops a NaN age.
  std::erase_if(particles_, [](const Particle& p) { return !(p.age < p.lifetime); });
  if (emitting_) {
    const double length = std::isfinite(duration) && duration > 0 ? duration : 0.0;
    double from = time_, to = time_ + dt;
    // At most two pieces of cycle per step. With length 5, time 4.9 and dt 0.3, the first covers
    // 4.9 to 5 and the second 0 to 0.2; a much longer dt loses the rest.
    for (int turn = 0; turn < 2 && emitting_; ++turn) {
      const double until = std::min(to, length);
      RunBursts(from, until, cycleStart_);
      cycleStart_ = false;
      const double rate = std::isfinite(rateOverTime) && rateOverTime > 0 ? rateOverTime : 0.0;
      // Fractions carry over: at 10 per second and steps of 0.016 each adds 0.16, so the seventh
      // reaches 1.12, emits one and keeps 0.12.
      rateCarry_ += rate * std::max(0.0, until - from);
      const double room = Capacity() - particleCount();
      const double whole = std::floor(std::min(rateCarry_, room + 1));
      if (whole > 0) Emit(static_cast<int>(whole));
      // Capped at 1 so that a full system does not save up a flood for when room returns.
      rateCarry_ = std::min(rateCarry_ - whole, 1.0);
      if (to < length) {
        time_ = to;
        break;
      }
      // The cycle ended: another begins, or emission stops.
      if (!looping || length <= 0) {
        time_ = length;
        emitting_ = false;
        break;
      }
      from = 0;
      to = std::min(to - length, length);
      time_ = 0;
      cycleStart_ = true;
    }
  }
  if (!emitting_ && particles_.empty()) playing_ = false;
}

bool ParticleSystem::isVisible() const {
  // Allows the previous frame too, for a caller that asks before this frame is drawn. The initial
  // -2 fails even at frame 0.
  return drawnFrame_ >= Time::FrameCount() - 1;
}

void ParticleSystem::OnEnable() {
  Renderer::OnEnable();
  AnimationFrame::Add(this);
  // Disabling keeps playing_ and emitting_, so a system still emitting goes on with its cycle here
  // instead of restarting.
  if (playOnEnable) Play();
}

void ParticleSystem::OnDisable() {
  Renderer::OnDisable();
  AnimationFrame::Remove(this);
}

}  // namespace engine
