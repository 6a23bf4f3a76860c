// Plays animation clips on its object: one clip at a time, by name, at a speed, under the
// clip's wrap mode (or the player's, when set). Advanced in the frame with the tweens; a clip
// that plays automatically starts when the player is enabled.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/core/component.h"

namespace engine {

class AnimationPlayer : public Behaviour {
 public:
  std::vector<std::shared_ptr<AnimationClip>> clips;
  std::shared_ptr<AnimationClip> clip;  // the default clip
  bool playAutomatically = true;
  float speed = 1;
  int wrapMode = -1;  // a WrapMode that replaces the clips' own; -1 keeps theirs
  bool unscaled = false;

  // The clip of that name (the asset's name), the default clip for an empty name. False when
  // there is none; the clip runs from its start.
  bool Play(std::string_view name = {});
  void Stop();
  // Stops only when that clip plays.
  void Stop(std::string_view name);
  bool IsPlaying() const { return playing_; }
  bool IsPlaying(std::string_view name) const;
  // The clip playing (or stopped last), or null.
  const AnimationClip* current() const { return current_.get(); }
  // Seconds of play so far (before wrapping).
  float time() const { return time_; }
  void SetTime(float seconds);
  // Puts the object at the named clip's state `seconds` in, without playing it.
  bool Sample(std::string_view name, float seconds);
  std::shared_ptr<AnimationClip> FindClip(std::string_view name) const;

  // Private to the animation frame.
  void Step(float dt);

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Bind(const std::shared_ptr<AnimationClip>& clip);
  void Apply(float clipTime);
  // False when an event's handler destroyed this player.
  bool FireEvents(float from, float to);
  WrapMode Mode() const;

  std::shared_ptr<AnimationClip> current_;
  std::vector<BoundProperty> bound_;
  float time_ = 0;
  float lastClipTime_ = 0;
  bool playing_ = false;
  std::uint64_t bindings_ = 0;
};

}  // namespace engine
