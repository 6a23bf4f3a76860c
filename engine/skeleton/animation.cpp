#include "engine/skeleton/animation.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}

// The short way from `from` to `to`, in degrees.
float AngleDelta(float from, float to) {
  float d = std::fmod(to - from, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

}  // namespace

float CurveTimeline::duration() const {
  const std::size_t stride = static_cast<std::size_t>(values_) + 1;
  return frames.size() < stride ? 0 : frames[frames.size() - stride];
}

void CurveTimeline::Sample(float time, float* out) const {
  const std::size_t stride = static_cast<std::size_t>(values_) + 1;
  const std::size_t count = frames.size() / stride;
  const float* f = frames.data();
  if (count == 1 || time <= f[0]) {
    for (int i = 0; i < values_; ++i) out[i] = f[1 + i];
    return;
  }
  const float* last = f + (count - 1) * stride;
  if (time >= last[0]) {
    for (int i = 0; i < values_; ++i) out[i] = last[1 + i];
    return;
  }
  // The first frame after `time`.
  std::size_t lo = 0, hi = count - 1;
  while (hi - lo > 1) {
    const std::size_t mid = (lo + hi) / 2;
    if (f[mid * stride] <= time) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  const float* a = f + lo * stride;
  const float* b = f + hi * stride;
  const float t = (time - a[0]) / (b[0] - a[0]);
  for (int i = 0; i < values_; ++i) out[i] = Lerp(a[1 + i], b[1 + i], t);
}

void RotateTimeline::SetupPose(Skeleton& s) const {
  Bone& b = s.bones()[static_cast<std::size_t>(target_)];
  b.rotation = b.data().rotation;
}

void RotateTimeline::Apply(Skeleton& s, float, float time, std::vector<Event>*, float alpha,
                           bool) const {
  Bone& b = s.bones()[static_cast<std::size_t>(target_)];
  float v;
  Sample(time, &v);
  const float target = b.data().rotation + v;
  b.rotation = alpha >= 1 ? target : b.rotation + AngleDelta(b.rotation, target) * alpha;
}

void TranslateTimeline::SetupPose(Skeleton& s) const {
  Bone& b = s.bones()[static_cast<std::size_t>(target_)];
  b.x = b.data().x;
  b.y = b.data().y;
}

void TranslateTimeline::Apply(Skeleton& s, float, float time, std::vector<Event>*, float alpha,
                              bool) const {
  Bone& b = s.bones()[static_cast<std::size_t>(target_)];
  float v[2];
  Sample(time, v);
  b.x = Lerp(b.x, b.data().x + v[0], alpha);
  b.y = Lerp(b.y, b.data().y + v[1], alpha);
}

void ScaleTimeline::SetupPose(Skeleton& s) const {
  Bone& b = s.bones()[static_cast<std::size_t>(target_)];
  b.scaleX = b.data().scaleX;
  b.scaleY = b.data().scaleY;
}

void ScaleTimeline::Apply(Skeleton& s, float, float time, std::vector<Event>*, float alpha,
                          bool) const {
  Bone& b = s.bones()[static_cast<std::size_t>(target_)];
  float v[2];
  Sample(time, v);
  b.scaleX = Lerp(b.scaleX, b.data().scaleX * v[0], alpha);
  b.scaleY = Lerp(b.scaleY, b.data().scaleY * v[1], alpha);
}

void ColorTimeline::SetupPose(Skeleton& s) const {
  Slot& slot = s.slots()[static_cast<std::size_t>(target_)];
  slot.color = slot.data().color;
}

void ColorTimeline::Apply(Skeleton& s, float, float time, std::vector<Event>*, float alpha,
                          bool) const {
  Slot& slot = s.slots()[static_cast<std::size_t>(target_)];
  float v[4];
  Sample(time, v);
  slot.color = {Lerp(slot.color.r, v[0], alpha), Lerp(slot.color.g, v[1], alpha),
                Lerp(slot.color.b, v[2], alpha), Lerp(slot.color.a, v[3], alpha)};
}

void AttachmentTimeline::Apply(Skeleton& s, float, float time, std::vector<Event>*, float,
                               bool attachments) const {
  if (!attachments || times.empty() || time < times[0]) return;
  const auto it = std::upper_bound(times.begin(), times.end(), time);
  const std::string& name = names[static_cast<std::size_t>(it - times.begin()) - 1];
  Slot& slot = s.slots()[static_cast<std::size_t>(slot_)];
  slot.SetAttachment(name.empty() ? nullptr : s.GetAttachment(slot_, name));
}

void EventTimeline::Apply(Skeleton&, float lastTime, float time, std::vector<Event>* out, float,
                          bool) const {
  if (!out) return;
  if (lastTime > time) {
    for (const Event& e : events)
      if (e.time > lastTime) out->push_back(e);
    lastTime = -1;
  }
  for (const Event& e : events)
    if (e.time > lastTime && e.time <= time) out->push_back(e);
}

void RotateTimeline::MixToSetup(Skeleton& s, float alpha) const {
  Bone& b = s.bones()[static_cast<std::size_t>(target_)];
  b.rotation += AngleDelta(b.rotation, b.data().rotation) * alpha;
}

void TranslateTimeline::MixToSetup(Skeleton& s, float alpha) const {
  Bone& b = s.bones()[static_cast<std::size_t>(target_)];
  b.x = Lerp(b.x, b.data().x, alpha);
  b.y = Lerp(b.y, b.data().y, alpha);
}

void ScaleTimeline::MixToSetup(Skeleton& s, float alpha) const {
  Bone& b = s.bones()[static_cast<std::size_t>(target_)];
  b.scaleX = Lerp(b.scaleX, b.data().scaleX, alpha);
  b.scaleY = Lerp(b.scaleY, b.data().scaleY, alpha);
}

void ColorTimeline::MixToSetup(Skeleton& s, float alpha) const {
  Slot& slot = s.slots()[static_cast<std::size_t>(target_)];
  const Color& c = slot.data().color;
  slot.color = {Lerp(slot.color.r, c.r, alpha), Lerp(slot.color.g, c.g, alpha),
                Lerp(slot.color.b, c.b, alpha), Lerp(slot.color.a, c.a, alpha)};
}

void Animation::Add(std::unique_ptr<Timeline> timeline) {
  keys_.insert(std::lower_bound(keys_.begin(), keys_.end(), timeline->key()), timeline->key());
  timelines_.push_back(std::move(timeline));
}

bool Animation::Keys(int key) const {
  return std::binary_search(keys_.begin(), keys_.end(), key);
}

void Animation::Apply(Skeleton& skeleton, float lastTime, float time, bool loop,
                      std::vector<Event>* events, float alpha, bool attachments) const {
  if (loop && duration_ > 0) {
    time = std::fmod(time, duration_);
    if (lastTime > 0) lastTime = std::fmod(lastTime, duration_);
  }
  for (const auto& t : timelines_) t->Apply(skeleton, lastTime, time, events, alpha, attachments);
}

void Animation::SetupPose(Skeleton& skeleton) const {
  for (const auto& t : timelines_) t->SetupPose(skeleton);
}

}  // namespace engine
