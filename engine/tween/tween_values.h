// Tweens of one property of a target: transforms (world or local position, a UI element's
// anchored position, scale, rotation), colours and alphas, additive moves that blend with other
// moves, shakes, and plain values through a getter and a setter.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/tween/color_targets.h"
#include "engine/tween/tween.h"

namespace engine {

class Transform;

enum class TweenProperty : std::uint8_t {
  Position,
  LocalPosition,
  AnchoredPosition,
  Scale,
  Rotation,  // world rotation, the shortest way between two orientations
  LocalRotation,
  Color,
  Alpha,
  MoveBy,  // adds its change as it goes, so several run together on one transform
  LocalMoveBy,
  ShakePosition,  // local position, back where it started at the end
  ShakeScale,
  Value,
};

class PropertyTween final : public Tween {
 public:
  // `end` is a position, scale, Euler angles in degrees, colour (r, g, b, a), alpha (in w) or
  // change, by the property. A colour or alpha target without a colour gives a tween that does
  // nothing but time.
  PropertyTween(TweenProperty property, Object* target, Vec4 end, float duration);
  // A value tween of 1 to 4 components.
  PropertyTween(std::function<Vec4()> get, std::function<void(const Vec4&)> set, int components,
                Vec4 end, float duration);

  TweenProperty property() const { return property_; }
  // Shake settings: strength per axis, shakes per second, how far each shake's direction may
  // turn (degrees, 0..180), and whether it weakens to the end.
  void SetShake(Vec3 strength, int vibrato, float randomness, bool fadeOut);

 protected:
  void Capture() override;
  void Apply(float eased, float cycleTime, std::int64_t cycle, bool reversed) override;

 private:
  Vec4 Read() const;
  void Write(const Vec4& v);
  Vec3 ShakeOffset(float cycleTime) const;

  // The fields every frame reads first.
  TweenProperty property_;
  bool valid_ = false;  // has what its property needs (a transform, a colour)
  Transform* transform_ = nullptr;
  Vec4 start_{0}, change_{0};
  Vec4 end_{0}, applied_{0};
  Object* colorTarget_ = nullptr;
  const ColorAccess* color_ = nullptr;
  std::function<Vec4()> get_;
  std::function<void(const Vec4&)> set_;
  int components_ = 4;
  Vec3 shakeStrength_{0};
  int vibrato_ = 10;
  float randomness_ = 90;
  bool fadeOut_ = true;
  std::uint32_t seed_ = 1;
};

}  // namespace engine
