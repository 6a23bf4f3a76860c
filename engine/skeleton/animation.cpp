/*
 * Poses a skeleton from timed keys: a timeline samples its values at a time, combines them with
 * the setup pose and moves the bone or slot towards the result by alpha. Blending starts from the
 * skeleton's current values, so the outcome depends on what was applied before. Animation keeps
 * the timelines in one vector per kind and runs them kind by kind, deformations last. The searches
 * rely on key times in increasing order.
 */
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
  // From 350 to 10 the difference is -340, which becomes +20. fmod keeps the sign of its input, so
  // both ends need the correction.
  float d = std::fmod(to - from, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

}  // namespace

// The time of the last frame, which starts one stride before the end: with two values per frame
// and six numbers stored, index 3.
float CurveTimeline::duration() const {
  const std::size_t stride = static_cast<std::size_t>(values_) + 1;
  return frames.size() < stride ? 0 : frames[frames.size() - stride];
}

namespace {

// Values at `time` of frames stored as time then N values, clamped to the first and last frame.
template <int N>
inline void SampleFrames(const std::vector<float>& frames, float time, float* out) {
  // A frame is its time followed by N values, so frame i starts at i * stride. At least one frame
  // must exist, because the first time is read without a check.
  constexpr std::size_t stride = N + 1;
  const std::size_t count = frames.size() / stride;
  const float* f = frames.data();
  if (count == 1 || time <= f[0]) {
    for (int i = 0; i < N; ++i) out[i] = f[1 + i];
    return;
  }
  const float* last = f + (count - 1) * stride;
  if (time >= last[0]) {
    for (int i = 0; i < N; ++i) out[i] = last[1 + i];
    return;
  }
  // The frames around `time`: a scan for short timelines, a binary search for long ones.
  std::size_t lo = 0, hi = count - 1;
  // The scan needs no bound check: the clamp above ensures that the last frame's time is greater
  // than `time`. It leaves `lo` and `hi` adjacent, so the binary search below is skipped.
  if (count <= 8) {
    hi = 1;
    while (f[hi * stride] <= time) ++hi;
    lo = hi - 1;
  }
  // Keeps frame lo at or before `time` and frame hi after it until the two are neighbours.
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
  // The divisor cannot be zero, since a[0] <= time < b[0].
  const float t = (time - a[0]) / (b[0] - a[0]);
  for (int i = 0; i < N; ++i) out[i] = Lerp(a[1 + i], b[1 + i], t);
}

}  // namespace

void RotateTimeline::SetupPose(Skeleton& s) const {
  Bone& b = s.bones()[static_cast<std::size_t>(target_)];
  b.rotation = b.data().rotation;
}

void RotateTimeline::Apply(Skeleton& s, float, float time, std::vector<Event>*, float alpha,
                           bool) const {
  Bone& b = s.bones()[static_cast<std::size_t>(target_)];
  float v;
  SampleFrames<1>(frames, time, &v);
  const float target = b.data().rotation + v;
  // At full alpha the sum is stored as it is, even beyond 360. Below that the bone turns the short
  // way: from 0 towards 370 with alpha 0.5 it moves by 5, not 185.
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
  SampleFrames<2>(frames, time, v);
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
  SampleFrames<2>(frames, time, v);
  // The key multiplies the setup scale: setup 2 and key 1.5 aim at 3, and alpha 0.5 from a current
  // 1 gives 2.
  b.scaleX = Lerp(b.scaleX, b.data().scaleX * v[0], alpha);
  b.scaleY = Lerp(b.scaleY, b.data().scaleY * v[1], alpha);
}

void ColorTimeline::SetupPose(Skeleton& s) const {
  Slot& slot = s.slots()[static_cast<std::size_t>(target_)];
  slot.SetColor(slot.data().color);
}

void ColorTimeline::Apply(Skeleton& s, float, float time, std::vector<Event>*, float alpha,
                          bool) const {
  Slot& slot = s.slots()[static_cast<std::size_t>(target_)];
  float v[4];
  SampleFrames<4>(frames, time, v);
  const Color& c = slot.color();
  // The new colour is complete before SetColor runs, so reading the old one through a reference
  // does no harm.
  slot.SetColor({Lerp(c.r, v[0], alpha), Lerp(c.g, v[1], alpha), Lerp(c.b, v[2], alpha),
                 Lerp(c.a, v[3], alpha)});
}

void AttachmentTimeline::Apply(Skeleton& s, float, float time, std::vector<Event>*, float,
                               bool attachments) const {
  // Before the first key the slot keeps what it shows. The check also ensures that the search
  // below finds at least one key at or before `time`.
  if (!attachments || times.empty() || time < times[0]) return;
  // upper_bound finds the first key after `time`, so the one before it holds: with keys at 0, 1
  // and 2, time 1 picks the second. Alpha plays no part, as an attachment is swapped whole.
  const auto it = std::upper_bound(times.begin(), times.end(), time);
  const std::string& name = names[static_cast<std::size_t>(it - times.begin()) - 1];
  Slot& slot = s.slots()[static_cast<std::size_t>(slot_)];
  slot.SetAttachment(name.empty() ? nullptr : s.GetAttachment(slot_, name));
}

std::size_t DeformTimeline::frameSize() const {
  const VertexGeometry& g = *mesh_->geometry;
  // Weighted geometry stores three numbers per group, of which two can be offset: 12 numbers are 4
  // groups and take 8 offsets.
  return g.bones.empty() ? g.vertices.size() : g.vertices.size() / 3 * 2;
}

// Checked on each call because the slot may show another attachment by now. A linked mesh counts
// only when it inherits deformation from this timeline's mesh.
std::vector<float>* DeformTimeline::Target(Skeleton& s) const {
  Slot& slot = s.slots()[static_cast<std::size_t>(slot_)];
  const auto& a = slot.attachment();
  if (!a || a->kind() != AttachmentKind::Mesh) return nullptr;
  const auto* m = static_cast<const MeshAttachment*>(a.get());
  if (m != mesh_.get() && !(m->inheritDeform && m->parentMesh.get() == mesh_.get())) return nullptr;
  return &slot.MutableDeform();
}

// Unweighted deformations hold positions, so rest is the mesh's own vertices; weighted ones hold
// offsets, so rest is zeros.
void DeformTimeline::Rest(std::vector<float>& out) const {
  const VertexGeometry& g = *mesh_->geometry;
  if (g.bones.empty()) {
    out = g.vertices;
  } else {
    out.assign(frameSize(), 0.f);
  }
}

void DeformTimeline::SetupPose(Skeleton& s) const {
  // An empty deformation stands for the undeformed mesh; Apply fills it with the rest values again
  // when needed.
  if (std::vector<float>* d = Target(s)) d->clear();
}

void DeformTimeline::Apply(Skeleton& s, float, float time, std::vector<Event>*, float alpha,
                           bool) const {
  std::vector<float>* d = Target(s);
  if (!d || times.empty() || time < times.front()) return;
  const std::size_t n = frameSize();
  // A deformation of the wrong size, such as a cleared one, starts from rest, so that blending has
  // a valid value for each number.
  if (d->size() != n) Rest(*d);
  std::vector<float> rest;
  Rest(rest);
  const auto it = std::upper_bound(times.begin(), times.end(), time);
  const std::size_t k = static_cast<std::size_t>(it - times.begin()) - 1;
  const float* a = offsets.data() + k * n;
  // From the last key on, `b` stays equal to `a` and the final offsets hold.
  const float* b = a;
  float t = 0;
  if (k + 1 < times.size()) {
    b = a + n;
    t = (time - times[k]) / (times[k + 1] - times[k]);
  }
  for (std::size_t i = 0; i < n; ++i) {
    const float target = rest[i] + Lerp(a[i], b[i], t);
    (*d)[i] = Lerp((*d)[i], target, alpha);
  }
}

void DeformTimeline::MixToSetup(Skeleton& s, float alpha) const {
  std::vector<float>* d = Target(s);
  // A deformation that was never filled is already at rest, so there is nothing to mix.
  if (!d || d->size() != frameSize()) return;
  std::vector<float> rest;
  Rest(rest);
  for (std::size_t i = 0; i < rest.size(); ++i) (*d)[i] = Lerp((*d)[i], rest[i], alpha);
}

void EventTimeline::Apply(Skeleton&, float lastTime, float time, std::vector<Event>* out, float,
                          bool) const {
  if (!out) return;
  // The time wrapped, so the end of the previous pass fires first. Going from 1.9 to 0.1 fires
  // events after 1.9, then those from 0 to 0.1; setting lastTime to -1 lets an event at time 0
  // take part.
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
  // The result may differ from the setup angle by full turns: a bone at 370 with setup 10 has a
  // delta of 0 and stays at 370.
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
  const Color& now = slot.color();
  slot.SetColor({Lerp(now.r, c.r, alpha), Lerp(now.g, c.g, alpha), Lerp(now.b, c.b, alpha),
                 Lerp(now.a, c.a, alpha)});
}

void Animation::Add(std::unique_ptr<Timeline> timeline) {
  // Inserting at the lower bound keeps the keys sorted for the binary search in Keys. The key is
  // read before the timeline is moved from.
  keys_.insert(std::lower_bound(keys_.begin(), keys_.end(), timeline->key()), timeline->key());
  Timeline& t = *timeline;
  // kind() decides the cast, so a timeline class must report the kind of its own vector.
  switch (t.kind()) {
    case TimelineKind::Rotate:
      rotates_.push_back(std::move(static_cast<RotateTimeline&>(t)));
      break;
    case TimelineKind::Translate:
      translates_.push_back(std::move(static_cast<TranslateTimeline&>(t)));
      break;
    case TimelineKind::Scale:
      scales_.push_back(std::move(static_cast<ScaleTimeline&>(t)));
      break;
    case TimelineKind::Color:
      colors_.push_back(std::move(static_cast<ColorTimeline&>(t)));
      break;
    case TimelineKind::Attachment:
      attachments_.push_back(std::move(static_cast<AttachmentTimeline&>(t)));
      break;
    case TimelineKind::Event:
      events_.push_back(std::move(static_cast<EventTimeline&>(t)));
      break;
    case TimelineKind::Deform:
      deforms_.push_back(std::move(static_cast<DeformTimeline&>(t)));
      break;
  }
  // Growing a vector can move its timelines, which would leave the pointers in all_ dangling, so
  // the list is rebuilt after each addition.
  Index();
}

void Animation::Index() {
  all_.clear();
  for (const auto& t : rotates_) all_.push_back(&t);
  for (const auto& t : translates_) all_.push_back(&t);
  for (const auto& t : scales_) all_.push_back(&t);
  for (const auto& t : colors_) all_.push_back(&t);
  for (const auto& t : attachments_) all_.push_back(&t);
  for (const auto& t : events_) all_.push_back(&t);
  for (const auto& t : deforms_) all_.push_back(&t);
}

bool Animation::Keys(int key) const {
  return std::binary_search(keys_.begin(), keys_.end(), key);
}

void Animation::Apply(Skeleton& skeleton, float lastTime, float time, bool loop,
                      std::vector<Event>* events, float alpha, bool attachments) const {
  // With duration 2, the times 1.9 and 2.1 become 1.9 and 0.1, which the event timeline reads as a
  // wrap. A lastTime of 0 or below is kept, so a negative one still lets events at time 0 fire. A
  // zero duration skips the wrapping, since fmod by zero gives NaN.
  if (loop && duration_ > 0) {
    time = std::fmod(time, duration_);
    if (lastTime > 0) lastTime = std::fmod(lastTime, duration_);
  }
  for (const auto& t : rotates_) t.Apply(skeleton, lastTime, time, events, alpha, attachments);
  for (const auto& t : translates_) t.Apply(skeleton, lastTime, time, events, alpha, attachments);
  for (const auto& t : scales_) t.Apply(skeleton, lastTime, time, events, alpha, attachments);
  for (const auto& t : colors_) t.Apply(skeleton, lastTime, time, events, alpha, attachments);
  for (const auto& t : attachments_) t.Apply(skeleton, lastTime, time, events, alpha, attachments);
  for (const auto& t : events_) t.Apply(skeleton, lastTime, time, events, alpha, attachments);
  // After the attachment keys, so a deformation lands on the mesh the slot shows at this time.
  for (const auto& t : deforms_) t.Apply(skeleton, lastTime, time, events, alpha, attachments);
}

void Animation::SetupPose(Skeleton& skeleton) const {
  for (const Timeline* t : all_) t->SetupPose(skeleton);
}

}  // namespace engine
