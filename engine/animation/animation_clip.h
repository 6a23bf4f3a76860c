// Animation clips: curves (keyframes with tangents) bound to properties of an object or of
// objects below it, and timed events. A binding names the object by its path below the animated
// object ("" for itself, "Arm/Hand" below it) and the property:
//   "localPosition.x|y|z", "localScale.x|y|z", "localEulerAngles.x|y|z",
//   "anchoredPosition.x|y" (UI elements), "color.r|g|b|a" (sprite renderers and the other colour
//   targets), "material.<name>" (a float) or "material.<name>.r|g|b|a|x|y|z|w" of the object's
//   renderer, and "active" (on above 0.5).
// Clips are data assets: {"type": "AnimationClip", "fields": {"wrapMode": 1, "curves": [...]}}.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/object.h"
#include "engine/core/value_types.h"

namespace engine {

class SceneObject;

// Numbered as documents and scripts store them.
enum class WrapMode : std::int32_t {
  Once = 0,          // plays to the end, keeps the last pose and stops
  Loop = 1,          // from the start again
  PingPong = 2,      // back and forth
  ClampForever = 3,  // holds the last pose and keeps playing
};

struct CurveBinding {
  std::string path;
  std::string property;
  AnimationCurve curve;
};

// Sends `function` to the animated object (the message's argument: the string, else the float)
// when the clip's time passes `time`.
struct AnimationEvent {
  float time = 0;
  std::string function;
  std::string stringParameter;
  float floatParameter = 0;
};

class AnimationClip : public Asset {
 public:
  WrapMode wrapMode = WrapMode::Once;
  std::vector<CurveBinding> curves;
  std::vector<AnimationEvent> events;

  // The last key time of all curves and events (0 for an empty clip).
  float length() const;
  // The clip's time for `time` seconds of play under `mode`; `ended` is set when a once clip
  // has run past its end.
  static float WrapTime(WrapMode mode, float time, float length, bool* ended = nullptr);
  // Puts every bound property of `root` at the clip's state at `clipTime` (no wrapping).
  void Sample(SceneObject* root, float clipTime) const;
};

// A binding resolved against one animated object: what the player writes each frame.
struct BoundProperty {
  enum class Kind : std::uint8_t {
    None,
    LocalPosition,
    LocalScale,
    LocalEuler,
    Anchored,
    Color,
    MaterialFloat,
    MaterialChannel,
    Active
  };
  Kind kind = Kind::None;
  int channel = 0;
  Ref<Object> target;  // the transform, colour target, renderer or scene object
  std::string name;    // the material property
  const AnimationCurve* curve = nullptr;
};

// Resolves `binding` below `root`; kind None (logged once by the caller) when nothing matches.
BoundProperty BindProperty(SceneObject* root, const CurveBinding& binding);
void WriteProperty(BoundProperty& property, float value);

}  // namespace engine
