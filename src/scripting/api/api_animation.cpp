// Animation for scripts: clips and the player that plays them by name, particle systems
// (play, stop, pause, clear, emit, their state and start settings), and the WrapMode and
// SimulationSpace tables of numbers.
#include <memory>
#include <string>

#include "engine/animation/animation_player.h"
#include "engine/animation/particle_system.h"
#include "src/scripting/api/api_installers.h"
#include "src/scripting/api/api_support.h"

namespace mossbay::script_api {

namespace {

using engine::AnimationClip;
using engine::AnimationPlayer;
using engine::Color;
using engine::LuaSig;
using engine::ParticleSystem;
using engine::Vec2;
using S = std::string;

// Scripts pass these numbers to the wrapMode and simulationSpace properties below, whose setters
// cast them straight to the engine's enums. The values here must therefore stay equal to the
// engine's own, or a script asking for one mode would get another.
void InstallEnums(engine::LuaEnv& env) {
  env.Expose("WrapMode")
      .Value("Once", std::int64_t{0})
      .Value("Loop", std::int64_t{1})
      .Value("PingPong", std::int64_t{2})
      .Value("ClampForever", std::int64_t{3});
  env.Expose("SimulationSpace").Value("Local", std::int64_t{0}).Value("World", std::int64_t{1});
}

void InstallClips(engine::LuaEnv& env) {
  // A clip is read-only to scripts apart from its wrapMode, which crosses over as a plain integer
  // in both directions and so can be compared with the WrapMode table.
  env.ExposeType<AnimationClip>("AnimationClip")
      .Property("name", [](AnimationClip* c) { return c->name(); })
      .Property("length", [](AnimationClip* c) { return c->length(); })
      .Property(
          "wrapMode", [](AnimationClip* c) { return static_cast<int>(c->wrapMode); },
          [](AnimationClip* c, int mode) {
            // The range is checked before the cast, since a number such as 4 would otherwise
            // become an enum value with no name. The script gets an argument error and the clip
            // keeps its old mode.
            if (mode < 0 || mode > 3) throw engine::LuaArgError("wrapMode must be 0 to 3");
            c->wrapMode = static_cast<engine::WrapMode>(mode);
          });
  // Names are optional in most of these methods, but a missing one is handled in two ways: Play
  // and GetClip turn it into an empty string, while Stop and IsPlaying call the overload without a
  // name. The player's wrapMode also differs from the clip's: instead of throwing, it stores -1
  // for any number outside 0 to 3, so 7 reads back as -1.
  env.ExposeType<AnimationPlayer>("AnimationPlayer")
      .Method("Play",
              [](AnimationPlayer* p, std::optional<S> name) { return p->Play(name.value_or("")); })
      .Method("Stop",
              [](AnimationPlayer* p, std::optional<S> name) {
                // Only a missing name reaches the overload without arguments. An empty string
                // still counts as a name and goes to the named one.
                if (name) {
                  p->Stop(*name);
                } else {
                  p->Stop();
                }
              })
      .Method("IsPlaying",
              [](AnimationPlayer* p, std::optional<S> name) {
                // The same split as in Stop: with a name the question is about that clip, without
                // one it is put to the player as a whole.
                return name ? p->IsPlaying(*name) : p->IsPlaying();
              })
      .Method("Sample", [](AnimationPlayer* p, S name, float t) { return p->Sample(name, t); })
      .Method(
          "GetClip",
          [](lua_State* L) -> int {
            // This one works on the Lua state directly, so its parameters and result are described
            // by the hand-written signature that follows. The two must be changed together.
            return Push(L, Arg<AnimationPlayer*>(L, 1)->FindClip(Opt<S>(L, 2, "")));
          },
          LuaSig("(name?: string) -> AnimationClip?"))
      .Property(
          "time", [](AnimationPlayer* p) { return p->time(); },
          [](AnimationPlayer* p, float t) { p->SetTime(t); })
      .Property(
          "speed", [](AnimationPlayer* p) { return p->speed; },
          [](AnimationPlayer* p, float v) { p->speed = v; })
      .Property(
          "playAutomatically", [](AnimationPlayer* p) { return p->playAutomatically; },
          [](AnimationPlayer* p, bool v) { p->playAutomatically = v; })
      .Property(
          "wrapMode", [](AnimationPlayer* p) { return p->wrapMode; },
          [](AnimationPlayer* p, int v) { p->wrapMode = v < 0 || v > 3 ? -1 : v; });
}

// Puts the particle system's controls, its read-only state and its start settings on one script
// type. Lifetime, speed and size travel as Vec2 pairs, so a script replaces both numbers at once.
// Setting startColor writes startColorMax too, which gives both ends the same colour; reading it
// returns startColor alone. Of these setters only simulationSpace checks its number, and the
// others hand the value to the field as it comes.
void InstallParticles(engine::LuaEnv& env) {
  auto ps = env.ExposeType<ParticleSystem>("ParticleSystem");
  // The limit is a constant taken from the engine class, so scripts can size their requests by it
  // without repeating the number.
  ps.Value("ParticleLimit", std::int64_t{ParticleSystem::kParticleLimit});
  // Stop without an argument passes false for clear, so a script has to ask for clearing
  // explicitly.
  ps.Method("Play", [](ParticleSystem* p) { p->Play(); })
      .Method("Stop",
              [](ParticleSystem* p, std::optional<bool> clear) { p->Stop(clear.value_or(false)); })
      .Method("Pause", [](ParticleSystem* p) { p->Pause(); })
      .Method("Clear", [](ParticleSystem* p) { p->Clear(); })
      .Method("Emit", [](ParticleSystem* p, int count) { p->Emit(count); })
      .Property("isPlaying", [](ParticleSystem* p) { return p->isPlaying(); })
      .Property("isPaused", [](ParticleSystem* p) { return p->isPaused(); })
      .Property("isStopped", [](ParticleSystem* p) { return p->isStopped(); })
      .Property("isEmitting", [](ParticleSystem* p) { return p->isEmitting(); })
      .Property("isVisible", [](ParticleSystem* p) { return p->isVisible(); })
      .Property("particleCount", [](ParticleSystem* p) { return p->particleCount(); })
      .Property("time", [](ParticleSystem* p) { return p->time(); })
      .Property(
          "duration", [](ParticleSystem* p) { return p->duration; },
          [](ParticleSystem* p, float v) { p->duration = v; })
      .Property(
          "looping", [](ParticleSystem* p) { return p->looping; },
          [](ParticleSystem* p, bool v) { p->looping = v; })
      .Property(
          "startLifetime", [](ParticleSystem* p) { return p->startLifetime; },
          [](ParticleSystem* p, Vec2 v) { p->startLifetime = v; })
      .Property(
          "startSpeed", [](ParticleSystem* p) { return p->startSpeed; },
          [](ParticleSystem* p, Vec2 v) { p->startSpeed = v; })
      .Property(
          "startSize", [](ParticleSystem* p) { return p->startSize; },
          [](ParticleSystem* p, Vec2 v) { p->startSize = v; })
      .Property(
          "startColor", [](ParticleSystem* p) { return p->startColor; },
          [](ParticleSystem* p, Color c) { p->startColor = p->startColorMax = c; })
      .Property(
          "gravityModifier", [](ParticleSystem* p) { return p->gravityModifier; },
          [](ParticleSystem* p, float v) { p->gravityModifier = v; })
      .Property(
          "simulationSpace", [](ParticleSystem* p) { return static_cast<int>(p->simulationSpace); },
          [](ParticleSystem* p, int v) {
            // Only 0 and 1 have a name in the SimulationSpace table. Anything else is refused
            // before the cast, and the system keeps its current space.
            if (v < 0 || v > 1) throw engine::LuaArgError("simulationSpace must be 0 or 1");
            p->simulationSpace = static_cast<engine::SimulationSpace>(v);
          })
      .Property(
          "maxParticles", [](ParticleSystem* p) { return p->maxParticles; },
          [](ParticleSystem* p, int v) { p->maxParticles = v; })
      .Property(
          "rateOverTime", [](ParticleSystem* p) { return p->rateOverTime; },
          [](ParticleSystem* p, float v) { p->rateOverTime = v; });
}

}  // namespace

// The entry point for this group. The three steps share nothing but env, and each adds its own
// names to it.
void InstallAnimation(engine::LuaEnv& env) {
  InstallEnums(env);
  InstallClips(env);
  InstallParticles(env);
}

}  // namespace mossbay::script_api
