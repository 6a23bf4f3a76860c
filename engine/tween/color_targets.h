// How a fade or colour tween reads and writes the colour of a target. Sprite renderers,
// materials (their "_Color"), UI graphics and alpha groups are known; other types join by
// registering a colour or an alpha accessor, so the tween library needs no change for them.
#pragma once

#include <functional>
#include <typeindex>

#include "engine/core/object.h"
#include "engine/core/value_types.h"

namespace engine {

struct ColorAccess {
  std::function<Color(Object*)> get;
  std::function<void(Object*, Color)> set;
  bool alphaOnly = false;  // only the alpha is the target's own; the rest reads as white
};

class ColorTargets {
 public:
  template <class T>
  static void Register(Color (*get)(const T&), void (*set)(T&, Color)) {
    Add(
        typeid(T), [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; },
        ColorAccess{[get](Object* o) { return get(*static_cast<T*>(Cast<T>(o))); },
                    [set](Object* o, Color c) { set(*static_cast<T*>(Cast<T>(o)), c); }, false});
  }
  // A target that has an alpha but no colour of its own (an alpha group).
  template <class T>
  static void RegisterAlpha(float (*get)(const T&), void (*set)(T&, float)) {
    Add(
        typeid(T), [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; },
        ColorAccess{[get](Object* o) {
                      return Color{1, 1, 1, get(*Cast<T>(o))};
                    },
                    [set](Object* o, Color c) { set(*Cast<T>(o), c.a); }, true});
  }

  // The accessor of the most recently registered type `target` is an instance of; null when
  // it has no colour.
  static const ColorAccess* Find(const Object* target);
  // `target` when it has a colour; for a scene object, its first component that has one.
  static Object* Resolve(Object* target);

 private:
  template <class T>
  static T* Cast(Object* o) {
    return dynamic_cast<T*>(o);
  }
  static void Add(std::type_index type, std::function<bool(const Object*)> is, ColorAccess access);
};

}  // namespace engine
