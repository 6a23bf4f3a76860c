// Reading the events and animations of a skeleton document.
#include <algorithm>
#include <cstdint>

#include "engine/skeleton/limits.h"
#include "engine/skeleton/skeleton_reader.h"

namespace engine {

using skeleton_detail::At;
using skeleton_detail::DocReader;
using skeleton_detail::Json;
namespace lim = skeleton_limits;

// Must run before Animations: event keys refer to these entries by index and take their int, float
// and string from them as defaults.
bool SkeletonDataReader::Events(const Json& doc) {
  const Json* events = r_.Array(doc, "events", "", false, lim::kMaxEvents);
  if (!events) return false;
  for (std::size_t i = 0; i < events->size(); ++i) {
    const Json& j = (*events)[i];
    const std::string place = At("events", i);
    if (!j.is_object()) return r_.Fail(place, "expected an object");
    EventData e;
    if (!r_.String(j, "name", place, true, &e.name) ||
        !r_.Int(j, "int", place, 0, INT32_MIN, INT32_MAX, &e.intValue) ||
        !r_.Number(j, "float", place, 0, -lim::kMaxCoordinate, lim::kMaxCoordinate,
                   &e.floatValue) ||
        !r_.String(j, "string", place, false, &e.stringValue))
      return false;
    d_->events_.push_back(std::move(e));
  }
  return true;
}

// Checks the frames and appends them in the flat layout that sampling expects: with two values,
// [0.5, 10, 20] adds three floats. `lo` and `hi` bound the values, not the times. Refusing an
// empty list matters because sampling reads the first frame unchecked. A failure can leave `t`
// partly filled, and the callers then discard it.
bool SkeletonDataReader::Curve(const Json& frames, const std::string& place, int values, double lo,
                               double hi, CurveTimeline& t) {
  if (!frames.is_array() || frames.empty() || frames.size() > lim::kMaxFrames)
    return r_.Fail(place, "expected a list of frames");
  // Below the smallest allowed time, so the first frame may sit at 0.
  float last = -1;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const Json& f = frames[i];
    const std::string fp = At(place, i);
    if (!f.is_array() || f.size() != static_cast<std::size_t>(values) + 1)
      return r_.Fail(fp, "expected a time and " + std::to_string(values) + " values");
    float time = 0;
    if (!r_.Element(f[0], At(fp, std::size_t{0}), 0, lim::kMaxCoordinate, &time)) return false;
    // Equal times are refused as well, because sampling divides by the gap between neighbours. The
    // comparison uses the stored floats, so two times that round to the same float also fail.
    if (time <= last) return r_.Fail(fp, "frame times must increase");
    last = time;
    t.frames.push_back(time);
    for (int k = 1; k <= values; ++k) {
      float v = 0;
      if (!r_.Element(f[static_cast<std::size_t>(k)], At(fp, static_cast<std::size_t>(k)), lo, hi,
                      &v))
        return false;
      t.frames.push_back(v);
    }
  }
  return true;
}

// Bones, slots, skins and events must already be read, since the animations are checked against
// them. The first bad animation ends the reading.
bool SkeletonDataReader::Animations(const Json& doc) {
  const Json* list = r_.Array(doc, "animations", "", false, lim::kMaxAnimations);
  if (!list) return false;
  for (std::size_t i = 0; i < list->size(); ++i)
    if (!AnimationOf((*list)[i], At("animations", i))) return false;
  return true;
}

// Makes one timeline per listed mesh, so a slot can have several; when applied, each acts only
// while the slot shows its mesh or a linked mesh inheriting from it. The skins must be loaded,
// because the mesh decides how many offsets a frame needs.
bool SkeletonDataReader::DeformOf(const Json& list, const std::string& place, int slot,
                                  Animation& anim) {
  if (!list.is_array() || list.size() > lim::kMaxFrames)
    return r_.Fail(place, "expected a list of deformed meshes");
  const double c = lim::kMaxCoordinate;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Json& d = list[i];
    const std::string dp = At(place, i);
    std::string name, skinName;
    if (!d.is_object()) return r_.Fail(dp, "expected an object");
    if (!r_.String(d, "attachment", dp, true, &name) || !r_.String(d, "skin", dp, false, &skinName))
      return false;
    if (!d.contains("skin")) skinName = "default";
    const auto skin = d_->FindSkin(skinName);
    if (!skin) return r_.Fail(At(dp, "skin"), "no skin \"" + skinName + "\"");
    auto a = skin->GetAttachment(slot, name);
    if (!a || a->kind() != AttachmentKind::Mesh)
      return r_.Fail(At(dp, "attachment"), "no mesh \"" + name + "\" for the slot");
    // The cast relies on the kind check above.
    auto mesh = std::static_pointer_cast<MeshAttachment>(a);
    // A linked mesh is moved through the mesh whose geometry it shares.
    if (mesh->parentMesh) mesh = mesh->parentMesh;
    auto t = std::make_unique<DeformTimeline>(slot, mesh);
    // Taken after a linked mesh was replaced by its parent, so the count matches the geometry the
    // timeline will use.
    const std::size_t n = t->frameSize();
    const std::string fp = At(dp, "frames");
    if (!d.contains("frames") || !d["frames"].is_array() || d["frames"].empty() ||
        d["frames"].size() > lim::kMaxFrames)
      return r_.Fail(fp, "expected a list of frames");
    const Json& frames = d["frames"];
    for (std::size_t k = 0; k < frames.size(); ++k) {
      const Json& f = frames[k];
      const std::string kp = At(fp, k);
      float time = 0;
      if (!f.is_array() || f.size() != 2 || !f[1].is_array())
        return r_.Fail(kp, "expected [time, offsets]");
      if (!r_.Element(f[0], At(kp, std::size_t{0}), 0, c, &time)) return false;
      // Strictly increasing, since applying the deformation divides by the time between two keys.
      if (!t->times.empty() && time <= t->times.back())
        return r_.Fail(kp, "frame times must increase");
      // Frame k is later found at offset k * n, so one short or long frame would shift all that
      // follow. Four unweighted vertices need 8 numbers, and the second frame then starts at index
      // 8.
      if (f[1].size() != n) return r_.Fail(At(kp, 1), "expected " + std::to_string(n) + " offsets");
      t->times.push_back(time);
      for (std::size_t v = 0; v < n; ++v) {
        float o = 0;
        if (!r_.Element(f[1][v], At(At(kp, 1), v), -c, c, &o)) return false;
        t->offsets.push_back(o);
      }
    }
    anim.Add(std::move(t));
  }
  return true;
}

// Builds the animation apart from the skeleton data and stores it only after the last check, so a
// failure leaves no half-read animation behind.
bool SkeletonDataReader::AnimationOf(const Json& j, const std::string& place) {
  if (!j.is_object()) return r_.Fail(place, "expected an object");
  std::string name;
  float duration = 0;
  // A duration left out or given as 0 is worked out from the keys at the end.
  if (!r_.String(j, "name", place, true, &name) ||
      !r_.Number(j, "duration", place, 0, 0, lim::kMaxCoordinate, &duration))
    return false;
  auto anim = std::make_shared<Animation>(name, duration);
  const double c = lim::kMaxCoordinate;
  const long long bones = static_cast<long long>(d_->bones_.size());
  const long long slots = static_cast<long long>(d_->slots_.size());
  // Entries for the same bone are not refused, so its rotation, translation and scale may come in
  // separate ones; hence a limit above the number of bones.
  const Json* bl = r_.Array(j, "bones", place, false, lim::kMaxBones * 3);
  if (!bl) return false;
  for (std::size_t i = 0; i < bl->size(); ++i) {
    const Json& b = (*bl)[i];
    const std::string bp = At(At(place, "bones"), i);
    int bone = 0;
    if (!b.is_object()) return r_.Fail(bp, "expected an object");
    // The check on the next line refuses an absent index, so the default of -1 never reaches a
    // timeline.
    if (!r_.Int(b, "bone", bp, -1, 0, bones - 1, &bone)) return false;
    if (!b.contains("bone")) return r_.Fail(At(bp, "bone"), "missing");
    // Each property present gets a timeline of its own, and one left out is not touched by the
    // animation.
    if (b.contains("rotate")) {
      auto t = std::make_unique<RotateTimeline>(bone);
      if (!Curve(b["rotate"], At(bp, "rotate"), 1, -c, c, *t)) return false;
      anim->Add(std::move(t));
    }
    if (b.contains("translate")) {
      auto t = std::make_unique<TranslateTimeline>(bone);
      if (!Curve(b["translate"], At(bp, "translate"), 2, -c, c, *t)) return false;
      anim->Add(std::move(t));
    }
    if (b.contains("scale")) {
      auto t = std::make_unique<ScaleTimeline>(bone);
      if (!Curve(b["scale"], At(bp, "scale"), 2, -c, c, *t)) return false;
      anim->Add(std::move(t));
    }
  }
  const Json* sl = r_.Array(j, "slots", place, false, lim::kMaxSlots * 2);
  if (!sl) return false;
  for (std::size_t i = 0; i < sl->size(); ++i) {
    const Json& s = (*sl)[i];
    const std::string sp = At(At(place, "slots"), i);
    int slot = 0;
    if (!s.is_object()) return r_.Fail(sp, "expected an object");
    if (!s.contains("slot")) return r_.Fail(At(sp, "slot"), "missing");
    if (!r_.Int(s, "slot", sp, 0, 0, slots - 1, &slot)) return false;
    if (s.contains("color")) {
      auto t = std::make_unique<ColorTimeline>(slot);
      // Colour channels are absolute and limited to 0 to 1, unlike bone values, which are relative
      // to the setup pose.
      if (!Curve(s["color"], At(sp, "color"), 4, 0, 1, *t)) return false;
      anim->Add(std::move(t));
    }
    if (s.contains("attachment")) {
      const Json& frames = s["attachment"];
      const std::string ap = At(sp, "attachment");
      if (!frames.is_array() || frames.empty() || frames.size() > lim::kMaxFrames)
        return r_.Fail(ap, "expected a list of frames");
      auto t = std::make_unique<AttachmentTimeline>(slot);
      for (std::size_t k = 0; k < frames.size(); ++k) {
        const Json& f = frames[k];
        float time = 0;
        // A null name is stored as an empty string, which clears the slot when applied. Other
        // names are not looked up here; that happens on the skeleton when the key is applied.
        if (!f.is_array() || f.size() != 2 || !(f[1].is_string() || f[1].is_null()))
          return r_.Fail(At(ap, k), "expected [time, name or null]");
        if (!r_.Element(f[0], At(At(ap, k), std::size_t{0}), 0, c, &time)) return false;
        if (!t->times.empty() && time <= t->times.back())
          return r_.Fail(At(ap, k), "frame times must increase");
        t->times.push_back(time);
        t->names.push_back(f[1].is_null() ? std::string() : f[1].get<std::string>());
      }
      anim->Add(std::move(t));
    }
    // Deform timelines are added straight to the animation, which is dropped if a later part
    // fails.
    if (s.contains("deform") && !DeformOf(s["deform"], At(sp, "deform"), slot, *anim)) return false;
  }
  const Json* el = r_.Array(j, "events", place, false, lim::kMaxFrames);
  if (!el) return false;
  // Without event keys no timeline is made.
  if (!el->empty()) {
    auto t = std::make_unique<EventTimeline>();
    const long long events = static_cast<long long>(d_->events_.size());
    for (std::size_t i = 0; i < el->size(); ++i) {
      const Json& f = (*el)[i];
      const std::string ep = At(At(place, "events"), i);
      // The optional fields go by position, so giving a string means giving the int and the float
      // too.
      if (!f.is_array() || f.size() < 2 || f.size() > 5)
        return r_.Fail(ep, "expected [time, event, int?, float?, string?]");
      Event e;
      if (!r_.Element(f[0], At(ep, std::size_t{0}), 0, c, &e.time)) return false;
      // Events may share a time, unlike curve frames, because nothing is interpolated between
      // them; they then fire in list order.
      if (!t->events.empty() && e.time < t->events.back().time)
        return r_.Fail(ep, "event times must not decrease");
      // The sign is checked before the conversion to an unsigned index. With three events defined,
      // 0 to 2 are valid.
      if (!f[1].is_number_integer() || f[1].get<long long>() < 0 || f[1].get<long long>() >= events)
        return r_.Fail(At(ep, 1), "event index out of range");
      const EventData& data = d_->events_[f[1].get<std::size_t>()];
      // The key points into the events_ vector, so that vector must not grow or be reallocated
      // once animations refer to it.
      e.data = &data;
      // The definition's values are copied first, and the optional fields then replace them one by
      // one.
      e.intValue = data.intValue;
      e.floatValue = data.floatValue;
      e.stringValue = data.stringValue;
      if (f.size() > 2) {
        if (!f[2].is_number_integer()) return r_.Fail(At(ep, 2), "expected an integer");
        e.intValue = static_cast<int>(f[2].get<long long>());
      }
      if (f.size() > 3 && !r_.Element(f[3], At(ep, 3), -c, c, &e.floatValue)) return false;
      if (f.size() > 4) {
        if (!f[4].is_string()) return r_.Fail(At(ep, 4), "expected a string");
        e.stringValue = f[4].get<std::string>();
      }
      t->events.push_back(std::move(e));
    }
    anim->Add(std::move(t));
  }
  // The latest key decides: a rotation ending at 1.5 and an event at 2 give a duration of 2. With
  // all keys at 0 it stays 0, and looping then wraps nothing.
  if (duration == 0) {
    for (const auto& t : anim->timelines()) duration = std::max(duration, t->duration());
    anim->SetDuration(duration);
  }
  // Names must be unique, as animations are looked up by name.
  if (d_->FindAnimation(name))
    return r_.Fail(At(place, "name"), "a second animation \"" + name + "\"");
  d_->animations_.push_back(std::move(anim));
  return true;
}

}  // namespace engine
