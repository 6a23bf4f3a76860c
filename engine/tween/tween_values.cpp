/*
 * Reads a property once at the start and then writes start plus change times the eased fraction,
 * with each kind of value carried in a Vec4 so one formula serves most of them. Rotations are held
 * as quaternions and interpolated between both ends, additive moves write just the difference
 * since their last step, and shakes work from the cycle time instead of the ease. Capture must run
 * before Apply, which relies on the start, end and change it leaves behind.
 */
#include "engine/tween/tween_values.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/transform.h"

namespace engine {
namespace {

Vec4 QuatToVec(Quat q) {
  return {q.x, q.y, q.z, q.w};
}
Quat VecToQuat(const Vec4& v) {
  // The quaternion constructor takes w first, while the vector keeps it last.
  return Quat(v.w, v.x, v.y, v.z);
}
Vec4 ColorToVec(Color c) {
  return {c.r, c.g, c.b, c.a};
}
Color VecToColor(const Vec4& v) {
  return {v.x, v.y, v.z, v.w};
}

bool IsRotation(TweenProperty p) {
  return p == TweenProperty::Rotation || p == TweenProperty::LocalRotation;
}

// Small and well mixed, so a shake's directions are the same run after run.
std::uint32_t Mix(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

// Counts the tweens made on a target, so creating them in the same order gives each the same shake
// again.
std::uint32_t g_shakeSeed = 0;

}  // namespace

PropertyTween::PropertyTween(TweenProperty property, Object* target, Vec4 end, float duration)
    : Tween(duration), property_(property), end_(end) {
  if (property == TweenProperty::Color || property == TweenProperty::Alpha) {
    colorTarget_ = ColorTargets::Resolve(target);
    color_ = ColorTargets::Find(colorTarget_);
    // Tracks the object that is really written to, so the check for a destroyed target covers
    // colorTarget_. Without one, the given object stays the target.
    SetTarget(colorTarget_ ? colorTarget_ : target);
  } else {
    transform_ = dynamic_cast<Transform*>(target);
    SetTarget(target);
  }
  // Converted once here, so Capture and Apply handle quaternions alone.
  if (IsRotation(property)) end_ = QuatToVec(Quat(glm::radians(Vec3(end))));
  const bool colour = property == TweenProperty::Color || property == TweenProperty::Alpha;
  // Guards Capture and Apply against null pointers; an invalid tween still runs its time and
  // callbacks.
  valid_ = colour ? color_ != nullptr : transform_ != nullptr;
  seed_ = Mix(++g_shakeSeed);
}

PropertyTween::PropertyTween(std::function<Vec4()> get, std::function<void(const Vec4&)> set,
                             int components, Vec4 end, float duration)
    : Tween(duration),
      property_(TweenProperty::Value),
      end_(end),
      get_(std::move(get)),
      set_(std::move(set)),
      components_(std::clamp(components, 1, 4)) {
  // Needs no target: Read and Write check for an empty getter or setter themselves.
  valid_ = true;
}

void PropertyTween::SetShake(Vec3 strength, int vibrato, float randomness, bool fadeOut) {
  auto finite = [](float v) { return std::isfinite(v) ? v : 0.f; };
  shakeStrength_ = {finite(strength.x), finite(strength.y), finite(strength.z)};
  vibrato_ = std::clamp(vibrato, 1, 1000);
  // NaN is replaced first because clamp would let it through.
  randomness_ = std::clamp(finite(randomness), 0.f, 180.f);
  fadeOut_ = fadeOut;
}

Vec4 PropertyTween::Read() const {
  switch (property_) {
    case TweenProperty::Position:
      return Vec4(transform_->position(), 0);
    case TweenProperty::LocalPosition:
    case TweenProperty::ShakePosition:
    case TweenProperty::MoveBy:
    case TweenProperty::LocalMoveBy:
      return Vec4(transform_->localPosition(), 0);
    case TweenProperty::AnchoredPosition:
      if (auto* ui = dynamic_cast<UiTransform*>(transform_))
        return Vec4(ui->anchoredPosition(), 0, 0);
      return Vec4(0);
    case TweenProperty::Scale:
    case TweenProperty::ShakeScale:
      return Vec4(transform_->localScale(), 0);
    case TweenProperty::Rotation:
      return QuatToVec(transform_->rotation());
    case TweenProperty::LocalRotation:
      return QuatToVec(transform_->localRotation());
    case TweenProperty::Color:
    case TweenProperty::Alpha:
      return ColorToVec(color_->get(colorTarget_));
    case TweenProperty::Value:
      return get_ ? get_() : Vec4(0);
  }
  return Vec4(0);
}

void PropertyTween::Write(const Vec4& v) {
  switch (property_) {
    case TweenProperty::Position:
      transform_->SetPosition(Vec3(v));
      return;
    case TweenProperty::LocalPosition:
    case TweenProperty::ShakePosition:
      transform_->SetLocalPosition(Vec3(v));
      return;
    case TweenProperty::MoveBy:
    case TweenProperty::LocalMoveBy:
      return;  // applied as changes, see Apply
    case TweenProperty::AnchoredPosition:
      if (auto* ui = dynamic_cast<UiTransform*>(transform_)) ui->SetAnchoredPosition(Vec2(v));
      return;
    case TweenProperty::Scale:
    case TweenProperty::ShakeScale:
      transform_->SetLocalScale(Vec3(v));
      return;
    case TweenProperty::Rotation:
      transform_->SetRotation(VecToQuat(v));
      return;
    case TweenProperty::LocalRotation:
      transform_->SetLocalRotation(VecToQuat(v));
      return;
    case TweenProperty::Color:
      color_->set(colorTarget_, VecToColor(v));
      return;
    case TweenProperty::Alpha: {
      // Read afresh at each write, so changes others make to red, green and blue during a fade
      // survive.
      Color c = color_->get(colorTarget_);
      c.a = v.w;
      color_->set(colorTarget_, c);
      return;
    }
    case TweenProperty::Value:
      if (set_) set_(v);
      return;
  }
}

void PropertyTween::Capture() {
  if (!valid_ || TargetGone()) return;
  start_ = Read();
  switch (property_) {
    case TweenProperty::MoveBy:
    case TweenProperty::LocalMoveBy:
      // The end is already an offset, so it is the change as it stands; applied_ starts at zero
      // because nothing has been added yet.
      change_ = end_;
      applied_ = Vec4(0);
      return;
    case TweenProperty::ShakePosition:
    case TweenProperty::ShakeScale:
      return;
    case TweenProperty::Alpha: {
      // Just w was given. The other channels are copied from the start so that their change is
      // zero; a relative -0.4 from alpha 1 ends at 0.6.
      const float alpha = end_.w;
      end_ = start_;
      end_.w = relative_ ? start_.w + alpha : alpha;
      break;
    }
    default:
      if (IsRotation(property_)) {
        // With the start on the left, the offset turns about the object's own axes.
        if (relative_) end_ = QuatToVec(VecToQuat(start_) * VecToQuat(end_));
      } else if (relative_) {
        end_ = start_ + end_;
      }
      break;
  }
  // Swaps the ends and writes the new start at once. A value of 2 run from 5 starts at 5, ends at
  // 2 and changes by -3, which is why the change is computed after the swap.
  if (from_) {
    std::swap(start_, end_);
    Write(start_);
  }
  change_ = end_ - start_;
}

// Splits the cycle into equal shakes, each a half sine wave with alternating sign. With 10 shakes
// per second over 1 s and fading on, 0.25 s gives shake 2, halfway through: sign +1, sine 1, fade
// 0.75, so the offset is 0.75 of the strength times the direction.
Vec3 PropertyTween::ShakeOffset(float cycleTime) const {
  const float d = duration();
  if (!(d > 0)) return Vec3(0);
  const float t = std::clamp(cycleTime / d, 0.f, 1.f);
  // At least two shakes, so even a short one swings both ways; 10 per second over 0.5 s gives 5.
  const int shakes = std::max(2, static_cast<int>(static_cast<float>(vibrato_) * d));
  const float at = t * static_cast<float>(shakes);
  // At the very end the index would be one too many. Capped, the last shake is at 1, where the
  // sine is practically zero and the property is back at its start.
  const int k = std::min(static_cast<int>(at), shakes - 1);
  const float within = at - static_cast<float>(k);
  // Each shake swings one way and back; its direction may turn by up to the randomness.
  Vec3 dir(1);
  if (randomness_ > 0) {
    for (int axis = 0; axis < 3; ++axis) {
      // Derived from the seed, shake and axis, so a shake keeps its direction from frame to frame
      // without storing it.
      const std::uint32_t r = Mix(seed_ ^ Mix(static_cast<std::uint32_t>(k * 3 + axis)));
      const float u = static_cast<float>(r & 0xffff) / 65535.f * 2.f - 1.f;
      // A randomness of 90 keeps the factor between 0 and 1; larger angles can flip the axis.
      dir[axis] = std::cos(glm::radians(u * randomness_));
    }
  }
  const float sign = (k % 2) == 0 ? 1.f : -1.f;
  const float fade = fadeOut_ ? 1.f - t : 1.f;
  return shakeStrength_ * dir * (sign * std::sin(within * 3.14159265f) * fade);
}

void PropertyTween::Apply(float eased, float cycleTime, std::int64_t cycle, bool) {
  // Every caller has checked the target is alive.
  if (!valid_) return;
  // Incremental cycles add whole changes: halfway through cycle 2 the value is the start plus 2.5
  // changes.
  const float steps = loopType() == LoopType::Incremental ? static_cast<float>(cycle) : 0.f;
  if (property_ == TweenProperty::LocalPosition) {
    // The most common tween, written out.
    transform_->SetLocalPosition(Vec3(start_) + Vec3(change_) * (eased + steps));
    return;
  }
  switch (property_) {
    case TweenProperty::Rotation:
    case TweenProperty::LocalRotation:
      // Blends between both orientations, since adding part of a quaternion difference would not
      // turn evenly.
      Write(QuatToVec(glm::slerp(VecToQuat(start_), VecToQuat(end_), eased)));
      return;
    case TweenProperty::MoveBy:
    case TweenProperty::LocalMoveBy: {
      const Vec4 now = change_ * (eased + steps);
      // Adding just the difference leaves room for other moves on the same transform. With a
      // change of 10, going from eased 0.3 to 0.5 adds 2; seeking backwards gives a negative step
      // that takes the move back.
      const Vec3 delta(now - applied_);
      applied_ = now;
      if (property_ == TweenProperty::MoveBy) {
        transform_->SetPosition(transform_->position() + delta);
      } else {
        transform_->SetLocalPosition(transform_->localPosition() + delta);
      }
      return;
    }
    case TweenProperty::ShakePosition:
    case TweenProperty::ShakeScale:
      // Offsets are taken from the captured start, not the current value, so they do not pile up.
      Write(start_ + Vec4(ShakeOffset(cycleTime), 0));
      return;
    default:
      Write(start_ + change_ * (eased + steps));
      return;
  }
}

}  // namespace engine
