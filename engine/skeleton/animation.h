// Animations: named sets of timelines over bones and slots. Keys interpolate linearly between
// frames. Bone values are relative to the setup pose: rotation and translation are added to it,
// scale multiplies it; slot colours are absolute. Applying with alpha below 1 moves the current
// values that part of the way (rotations the short way round).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton/attachments.h"

#include "engine/skeleton/skeleton.h"

namespace engine {

struct Event {
  const EventData* data = nullptr;
  float time = 0;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

enum class TimelineKind { Rotate, Translate, Scale, Attachment, Color, Event, Deform };

class Timeline {
 public:
  virtual ~Timeline() = default;
  virtual TimelineKind kind() const = 0;
  // Puts the property this timeline keys back to its setup value.
  virtual void SetupPose(Skeleton& skeleton) const = 0;
  // `lastTime` and `time` are within the animation; lastTime > time means it wrapped.
  virtual void Apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events,
                     float alpha, bool attachments) const = 0;
  virtual float duration() const = 0;
  // What it keys (kind and target), to tell which properties two animations share.
  virtual int key() const = 0;
  // Moves the keyed property `alpha` of the way back to its setup value.
  virtual void MixToSetup(Skeleton&, float) const {}
};

// Frames stored flat: time then `values` numbers, per frame.
class CurveTimeline : public Timeline {
 public:
  CurveTimeline(int target, int values) : target_(target), values_(values) {}
  int target() const { return target_; }
  std::vector<float> frames;
  float duration() const override;
  int key() const override { return (static_cast<int>(kind()) << 24) | target_; }

 protected:
  int target_;
  int values_;
};

class RotateTimeline final : public CurveTimeline {
 public:
  explicit RotateTimeline(int bone) : CurveTimeline(bone, 1) {}
  TimelineKind kind() const override { return TimelineKind::Rotate; }
  void SetupPose(Skeleton& s) const override;
  void Apply(Skeleton& s, float, float time, std::vector<Event>*, float alpha, bool) const override;
  void MixToSetup(Skeleton& s, float alpha) const override;
};

class TranslateTimeline final : public CurveTimeline {
 public:
  explicit TranslateTimeline(int bone) : CurveTimeline(bone, 2) {}
  TimelineKind kind() const override { return TimelineKind::Translate; }
  void SetupPose(Skeleton& s) const override;
  void Apply(Skeleton& s, float, float time, std::vector<Event>*, float alpha, bool) const override;
  void MixToSetup(Skeleton& s, float alpha) const override;
};

class ScaleTimeline final : public CurveTimeline {
 public:
  explicit ScaleTimeline(int bone) : CurveTimeline(bone, 2) {}
  TimelineKind kind() const override { return TimelineKind::Scale; }
  void SetupPose(Skeleton& s) const override;
  void Apply(Skeleton& s, float, float time, std::vector<Event>*, float alpha, bool) const override;
  void MixToSetup(Skeleton& s, float alpha) const override;
};

class ColorTimeline final : public CurveTimeline {
 public:
  explicit ColorTimeline(int slot) : CurveTimeline(slot, 4) {}
  TimelineKind kind() const override { return TimelineKind::Color; }
  void SetupPose(Skeleton& s) const override;
  void Apply(Skeleton& s, float, float time, std::vector<Event>*, float alpha, bool) const override;
  void MixToSetup(Skeleton& s, float alpha) const override;
};

class AttachmentTimeline final : public Timeline {
 public:
  explicit AttachmentTimeline(int slot) : slot_(slot) {}
  TimelineKind kind() const override { return TimelineKind::Attachment; }
  void SetupPose(Skeleton&) const override {}
  void Apply(Skeleton& s, float, float time, std::vector<Event>*, float,
             bool attachments) const override;
  float duration() const override { return times.empty() ? 0 : times.back(); }
  int slot() const { return slot_; }
  int key() const override { return (static_cast<int>(kind()) << 24) | slot_; }
  std::vector<float> times;
  std::vector<std::string> names;  // empty: no attachment

 private:
  int slot_;
};

// Moves a mesh's vertices: per frame, offsets from the mesh's own positions (unweighted) or
// offsets of its weighted groups, into the slot's deformation. It keys the slot while the slot
// shows that mesh, or a linked mesh inheriting its deformation.
class DeformTimeline final : public Timeline {
 public:
  DeformTimeline(int slot, std::shared_ptr<const MeshAttachment> mesh)
      : slot_(slot), mesh_(std::move(mesh)) {}
  TimelineKind kind() const override { return TimelineKind::Deform; }
  void SetupPose(Skeleton& s) const override;
  void Apply(Skeleton& s, float, float time, std::vector<Event>*, float alpha, bool) const override;
  void MixToSetup(Skeleton& s, float alpha) const override;
  float duration() const override { return times.empty() ? 0 : times.back(); }
  int key() const override { return (static_cast<int>(kind()) << 24) | slot_; }
  // The numbers one frame holds: two per vertex, or per weighted group.
  std::size_t frameSize() const;
  std::vector<float> times;
  std::vector<float> offsets;  // frameSize() numbers per frame

 private:
  // The slot's deformation when it shows the mesh; null otherwise.
  std::vector<float>* Target(Skeleton& s) const;
  // The deformation the mesh has with no offsets.
  void Rest(std::vector<float>& out) const;
  int slot_;
  std::shared_ptr<const MeshAttachment> mesh_;
};

class EventTimeline final : public Timeline {
 public:
  TimelineKind kind() const override { return TimelineKind::Event; }
  void SetupPose(Skeleton&) const override {}
  // Fires the events in (lastTime, time]; after a wrap, those after lastTime then those up to time.
  void Apply(Skeleton& s, float lastTime, float time, std::vector<Event>* events, float,
             bool) const override;
  float duration() const override { return events.empty() ? 0 : events.back().time; }
  int key() const override { return static_cast<int>(kind()) << 24; }
  std::vector<Event> events;  // in time order
};

class Animation {
 public:
  Animation(std::string name, float duration) : name_(std::move(name)), duration_(duration) {}
  const std::string& name() const { return name_; }
  float duration() const { return duration_; }
  // Every timeline, bone timelines first.
  const std::vector<const Timeline*>& timelines() const { return all_; }
  void Add(std::unique_ptr<Timeline> timeline);
  void SetDuration(float d) { duration_ = d; }
  // True when one of its timelines keys what `key` names.
  bool Keys(int key) const;

  // Poses the skeleton at `time`; a looping animation wraps both times into its duration.
  // Events between lastTime (exclusive) and time are added to `events` when it is given.
  void Apply(Skeleton& skeleton, float lastTime, float time, bool loop, std::vector<Event>* events,
             float alpha = 1, bool attachments = true) const;
  void SetupPose(Skeleton& skeleton) const;

 private:
  void Index();
  std::string name_;
  float duration_;
  // Held by kind, so applying them needs no call through the base.
  std::vector<RotateTimeline> rotates_;
  std::vector<TranslateTimeline> translates_;
  std::vector<ScaleTimeline> scales_;
  std::vector<ColorTimeline> colors_;
  std::vector<AttachmentTimeline> attachments_;
  std::vector<EventTimeline> events_;
  std::vector<DeformTimeline> deforms_;
  std::vector<const Timeline*> all_;
  std::vector<int> keys_;  // sorted
};

}  // namespace engine
