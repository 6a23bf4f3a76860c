/*
 * Pairs types with a test and a ColorAccess, so a caller can read and set an object's colour
 * without knowing its class. Four types are entered when the list is first used, and Add appends
 * others or replaces an entry. Find searches the list from its end, and Resolve uses Find on the
 * object first and then on a scene object's components.
 */
#include "engine/tween/color_targets.h"

#include <deque>

#include "engine/core/scene_object.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/alpha_group.h"
#include "engine/ui/graphic.h"

namespace engine {
namespace {

struct Entry {
  std::type_index type;
  std::function<bool(const Object*)> is;
  ColorAccess access;
};

// A deque, because Find hands out pointers into it: push_back leaves existing elements where they
// are, while a vector could move them.
std::deque<Entry>& Entries() {
  static std::deque<Entry> entries = [] {
    std::deque<Entry> e;
    // These accessors cast without a check, so they may be called only on an object that passed
    // the test beside them.
    e.push_back({typeid(SpriteRenderer),
                 [](const Object* o) { return dynamic_cast<const SpriteRenderer*>(o) != nullptr; },
                 {[](Object* o) { return static_cast<SpriteRenderer*>(o)->color(); },
                  [](Object* o, Color c) { static_cast<SpriteRenderer*>(o)->SetColor(c); }}});
    e.push_back({typeid(Material),
                 [](const Object* o) { return dynamic_cast<const Material*>(o) != nullptr; },
                 {[](Object* o) { return static_cast<Material*>(o)->color(); },
                  [](Object* o, Color c) { static_cast<Material*>(o)->SetMainColor(c); }}});
    e.push_back({typeid(Graphic),
                 [](const Object* o) { return dynamic_cast<const Graphic*>(o) != nullptr; },
                 {[](Object* o) { return static_cast<Graphic*>(o)->color(); },
                  [](Object* o, Color c) { static_cast<Graphic*>(o)->SetColor(c); }}});
    e.push_back({typeid(AlphaGroup),
                 [](const Object* o) { return dynamic_cast<const AlphaGroup*>(o) != nullptr; },
                 {[](Object* o) { return Color{1, 1, 1, static_cast<AlphaGroup*>(o)->alpha()}; },
                  [](Object* o, Color c) { static_cast<AlphaGroup*>(o)->SetAlpha(c.a); }, true}});
    return e;
  }();
  return entries;
}

}  // namespace

void ColorTargets::Add(std::type_index type, std::function<bool(const Object*)> is,
                       ColorAccess access) {
  auto& entries = Entries();
  for (auto& e : entries) {
    if (e.type == type) {
      // Replaced in place, so a pointer Find gave out earlier stays valid and now leads to the new
      // accessors.
      e.is = std::move(is);
      e.access = std::move(access);
      return;
    }
  }
  entries.push_back({type, std::move(is), std::move(access)});
}

const ColorAccess* ColorTargets::Find(const Object* target) {
  if (!target) return nullptr;
  auto& entries = Entries();
  // Newest first, so a subclass of Graphic registered later is matched before the Graphic entry
  // that would also accept it.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (it->is(target)) return &it->access;
  }
  return nullptr;
}

Object* ColorTargets::Resolve(Object* target) {
  if (!target || Find(target)) return target;
  if (auto* so = dynamic_cast<SceneObject*>(target)) {
    for (const auto& c : so->components()) {
      if (Find(c.get())) return c.get();
    }
  }
  return nullptr;
}

}  // namespace engine
