/*
 * Gives the type registry a name and a member pointer for each setting that documents carry.
 * Records come before the types that hold them: CurveBinding and AnimationEvent before
 * AnimationClip, the clip before AnimationPlayer, ParticleBurst before ParticleSystem. Run state,
 * such as the player's time_ or the system's particles_, is not listed.
 */
#include "engine/animation/animation_types.h"

#include "engine/animation/animation_player.h"
#include "engine/animation/particle_system.h"
#include "engine/core/type_registry.h"
#include "engine/render/render_types.h"
#include "engine/tween/tween_components.h"

namespace engine {

void RegisterAnimationTypes() {
  // Renderer is named as the base of ParticleSystem below, so the renderer types are registered
  // first.
  RegisterRendererTypes();
  RegisterTweenTypes();
  // The strings are the names documents use: a member can be renamed freely, but a changed string
  // no longer matches documents written with the old one.
  Types::Register<CurveBinding>("CurveBinding")
      .Field("path", &CurveBinding::path)
      .Field("property", &CurveBinding::property)
      .Field("curve", &CurveBinding::curve);
  Types::Register<AnimationEvent>("AnimationEvent")
      .Field("time", &AnimationEvent::time)
      .Field("function", &AnimationEvent::function)
      .Field("stringParameter", &AnimationEvent::stringParameter)
      .Field("floatParameter", &AnimationEvent::floatParameter);
  // The clip's name is no field here, although AnimationPlayer finds clips by it: it is the
  // asset's name.
  Types::Register<AnimationClip>("AnimationClip")
      .Field("wrapMode", &AnimationClip::wrapMode)
      .Field("curves", &AnimationClip::curves)
      .Field("events", &AnimationClip::events);
  Types::Register<AnimationPlayer>("AnimationPlayer")
      .Base<Behaviour>()
      .Field("clips", &AnimationPlayer::clips)
      .Field("clip", &AnimationPlayer::clip)
      .Field("playAutomatically", &AnimationPlayer::playAutomatically)
      .Field("speed", &AnimationPlayer::speed)
      .Field("wrapMode", &AnimationPlayer::wrapMode)
      .Field("unscaled", &AnimationPlayer::unscaled);
  // With time 1, cycles 3 and interval 0.5, a burst falls at 1, 1.5 and 2 seconds into a cycle
  // long enough to hold them.
  Types::Register<ParticleBurst>("ParticleBurst")
      .Field("time", &ParticleBurst::time)
      .Field("count", &ParticleBurst::count)
      .Field("cycles", &ParticleBurst::cycles)
      .Field("interval", &ParticleBurst::interval);
  Types::Register<ParticleSystem>("ParticleSystem")
      .Base<Renderer>()
      .Field("duration", &ParticleSystem::duration)
      .Field("looping", &ParticleSystem::looping)
      .Field("playOnEnable", &ParticleSystem::playOnEnable)
      .Field("unscaledTime", &ParticleSystem::unscaledTime)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("startColorMax", &ParticleSystem::startColorMax)
      .Field("gravityModifier", &ParticleSystem::gravityModifier)
      .Field("simulationSpace", &ParticleSystem::simulationSpace)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("rateOverTime", &ParticleSystem::rateOverTime)
      .Field("bursts", &ParticleSystem::bursts)
      .Field("shape", &ParticleSystem::shape)
      .Field("shapeAngle", &ParticleSystem::shapeAngle)
      .Field("shapeRadius", &ParticleSystem::shapeRadius)
      .Field("seed", &ParticleSystem::seed);
}

}  // namespace engine
