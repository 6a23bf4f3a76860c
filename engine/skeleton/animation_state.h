// Plays animations on tracks. Each track shows one entry at a time; setting a new one while
// another shows crossfades from the old one over the mix duration (per pair of animations, or
// the default). Higher tracks apply over lower ones with their own alpha. Entries queued with a
// delay start when the current one has played that long (a delay of 0 or less: at its end, that
// much earlier). Start, end, complete and key events reach the listeners after the update or
// apply that caused them, so a listener may set animations.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/skeleton/animation.h"

namespace engine {

struct TrackEntry {
  std::shared_ptr<Animation> animation;
  int track = 0;
  bool loop = false;
  float delay = 0;      // for a queued entry: track time of the one before at which it starts
  float trackTime = 0;  // seconds played
  float lastTime = -1;  // track time of the last apply
  float timeScale = 1;
  float alpha = 1;
  float mixDuration = 0;
  float mixTime = 0;
  bool ended = false;
  std::shared_ptr<TrackEntry> mixingFrom;
  std::shared_ptr<TrackEntry> next;

  // Time within the animation for applying.
  float AnimationTime() const;
  bool IsComplete() const;
};

class AnimationState {
 public:
  enum class EventType { Start, End, Complete, Event };
  using EntryCallback = std::function<void(TrackEntry&)>;
  using EventCallback = std::function<void(TrackEntry&, const Event&)>;

  explicit AnimationState(std::shared_ptr<SkeletonData> data) : data_(std::move(data)) {}

  float defaultMix = 0;
  float timeScale = 1;
  void SetMix(std::string_view from, std::string_view to, float duration);
  float GetMix(const Animation& from, const Animation& to) const;

  // Null (logged) when there is no animation of that name or the track is out of range.
  std::shared_ptr<TrackEntry> SetAnimation(int track, std::string_view name, bool loop);
  std::shared_ptr<TrackEntry> SetAnimation(int track, std::shared_ptr<Animation> animation,
                                           bool loop);
  std::shared_ptr<TrackEntry> AddAnimation(int track, std::string_view name, bool loop,
                                           float delay);
  void ClearTrack(int track);
  void ClearTracks();
  std::shared_ptr<TrackEntry> GetCurrent(int track) const;
  const std::vector<std::shared_ptr<TrackEntry>>& tracks() const { return tracks_; }

  void Update(float delta);
  // Puts every keyed property to its setup value, then applies the tracks in order.
  void Apply(Skeleton& skeleton);

  EntryCallback onStart, onEnd, onComplete;
  EventCallback onEvent;

  static constexpr int kMaxTracks = 16;

 private:
  struct Pending {
    EventType type;
    std::shared_ptr<TrackEntry> entry;
    Event event;
  };
  void ApplyEntry(Skeleton& skeleton, const std::shared_ptr<TrackEntry>& entry, float alpha,
                  bool attachments);
  void Start(int track, std::shared_ptr<TrackEntry> entry);
  void EndEntry(const std::shared_ptr<TrackEntry>& entry);
  void Drain();

  std::shared_ptr<SkeletonData> data_;
  std::vector<std::shared_ptr<TrackEntry>> tracks_;
  std::map<std::pair<const Animation*, const Animation*>, float> mixes_;
  std::vector<Pending> pending_;
  std::vector<Event> events_;
  std::vector<std::shared_ptr<Animation>> ended_;
  bool draining_ = false;
};

}  // namespace engine
