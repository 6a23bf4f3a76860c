/*
 * Turns the curves of a clip into writes on scene objects. BindProperty does the text work once,
 * resolving path and property to a target, a kind and a channel; WriteProperty then reads the
 * current value, replaces that one channel and writes it back, so separate x and y curves don't
 * disturb each other. Sample does both in one go, while a player can keep the bindings and only
 * write. A kept binding points into its clip's curve list, so the clip must stay alive and that
 * list unchanged.
 */
#include "engine/animation/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/renderer.h"
#include "engine/tween/color_targets.h"

namespace engine {
namespace {

// Position and colour letters share indices, so "x" and "r" are both 0. Anything else gives -1,
// which callers take as no channel.
int Channel(std::string_view c) {
  if (c == "x" || c == "r") return 0;
  if (c == "y" || c == "g") return 1;
  if (c == "z" || c == "b") return 2;
  if (c == "w" || c == "a") return 3;
  return -1;
}

Renderer* FirstRenderer(SceneObject* o) {
  return o->GetComponent<Renderer>();
}

// The renderer's own material: a shared one is copied before the first write.
Material* OwnMaterial(Renderer* r) {
  auto m = r->material();
  if (!m) return nullptr;
  // Any other holder counts: with two renderers on one material the count is 3 here, so this
  // renderer gets a copy and the other keeps its look.
  if (m.use_count() > 2) {  // this copy and the renderer's are not all of them
    auto own = Material::CopyOf(*m);
    r->SetMaterial(own);
    return own.get();
  }
  return m.get();
}

}  // namespace

float AnimationClip::length() const {
  float end = 0;
  for (const auto& b : curves) {
    // Reads only the last key, so it relies on keys being sorted by time. Events are all compared
    // and may come in any order.
    if (!b.curve.keys().empty()) end = std::max(end, b.curve.keys().back().time);
  }
  for (const auto& e : events) end = std::max(end, e.time);
  return std::isfinite(end) ? end : 0.f;
}

float AnimationClip::WrapTime(WrapMode mode, float time, float length, bool* ended) {
  if (ended) *ended = false;
  if (!std::isfinite(time) || time < 0) time = 0;
  // Written as a negation so that a NaN length lands here too. With no length, a Once clip ends at
  // once and the other modes rest at 0.
  if (!(length > 0) || !std::isfinite(length)) {
    if (ended) *ended = mode == WrapMode::Once;
    return 0;
  }
  switch (mode) {
    case WrapMode::Loop:
      // With length 2, time 5 gives 1, and time 2 gives 0, so the end itself already counts as the
      // start.
      return std::fmod(time, length);
    case WrapMode::PingPong: {
      // One round trip takes twice the length. With length 2, time 3 is on the way back and gives
      // 4 - 3 = 1.
      const float t = std::fmod(time, 2 * length);
      return t <= length ? t : 2 * length - t;
    }
    case WrapMode::ClampForever:
      return std::min(time, length);
    case WrapMode::Once:
    default:
      if (time >= length && ended) *ended = true;
      return std::min(time, length);
  }
}

BoundProperty BindProperty(SceneObject* root, const CurveBinding& binding) {
  BoundProperty p;
  p.curve = &binding.curve;
  if (!root) return p;
  SceneObject* o = root;
  if (!binding.path.empty()) {
    Transform* t = root->transform()->Find(binding.path);
    if (!t) return p;
    o = t->sceneObject();
  }
  const std::string& prop = binding.property;
  if (prop == "active") {
    p.kind = BoundProperty::Kind::Active;
    p.target = Ref<Object>(o);
    return p;
  }
  const auto dot = prop.rfind('.');
  const std::string head = dot == std::string::npos ? prop : prop.substr(0, dot);
  const int channel = dot == std::string::npos ? -1 : Channel(prop.substr(dot + 1));
  if (prop.rfind("material.", 0) == 0) {
    Renderer* r = FirstRenderer(o);
    if (!r) return p;
    p.target = Ref<Object>(r);
    // Skips the 9 characters of "material.". A suffix counts as a channel only if Channel knows
    // it: "_Tint.r" is channel 0 of "_Tint", while "_Tint.size" is a float with that whole name.
    const std::string rest = prop.substr(9);
    const auto d = rest.rfind('.');
    const int c = d == std::string::npos ? -1 : Channel(rest.substr(d + 1));
    if (c >= 0) {
      p.kind = BoundProperty::Kind::MaterialChannel;
      p.name = rest.substr(0, d);
      p.channel = c;
    } else {
      p.kind = BoundProperty::Kind::MaterialFloat;
      p.name = rest;
    }
    return p.name.empty() ? BoundProperty{} : p;
  }
  if (channel < 0) return p;
  p.channel = channel;
  if (head == "color") {
    Object* target = ColorTargets::Resolve(o);
    if (!target) return p;
    p.kind = BoundProperty::Kind::Color;
    p.target = Ref<Object>(target);
    return p;
  }
  p.target = Ref<Object>(o->transform());
  // Transforms have no fourth component, so "w" or "a" must be refused before it can index past a
  // Vec3.
  if (channel > 2) return BoundProperty{};
  if (head == "localPosition") {
    p.kind = BoundProperty::Kind::LocalPosition;
  } else if (head == "localScale") {
    p.kind = BoundProperty::Kind::LocalScale;
  } else if (head == "localEulerAngles") {
    // An unknown name falls through with kind None. The cast is tested here because WriteProperty
    // later uses static_cast on the strength of the kind alone.
    p.kind = BoundProperty::Kind::LocalEuler;
  } else if (head == "anchoredPosition" && channel < 2 &&
             dynamic_cast<UiTransform*>(o->transform())) {
    p.kind = BoundProperty::Kind::Anchored;
  }
  return p;
}

void WriteProperty(BoundProperty& p, float value) {
  Object* target = p.target.get();
  if (!target || p.kind == BoundProperty::Kind::None) return;
  if (!std::isfinite(value)) return;  // a curve never puts a transform out of this world
  using K = BoundProperty::Kind;
  switch (p.kind) {
    case K::LocalPosition: {
      auto* t = static_cast<Transform*>(target);
      Vec3 v = t->localPosition();
      v[p.channel] = value;
      t->SetLocalPosition(v);
      return;
    }
    case K::LocalScale: {
      auto* t = static_cast<Transform*>(target);
      Vec3 v = t->localScale();
      v[p.channel] = value;
      t->SetLocalScale(v);
      return;
    }
    case K::LocalEuler: {
      auto* t = static_cast<Transform*>(target);
      Vec3 v = t->localEulerAngles();
      v[p.channel] = value;
      t->SetLocalEulerAngles(v);
      return;
    }
    case K::Anchored: {
      auto* t = static_cast<UiTransform*>(target);
      Vec2 v = t->anchoredPosition();
      v[p.channel] = value;
      t->SetAnchoredPosition(v);
      return;
    }
    case K::Color: {
      const ColorAccess* access = ColorTargets::Find(target);
      if (!access) return;
      Color c = access->get(target);
      float* channels[] = {&c.r, &c.g, &c.b, &c.a};
      *channels[p.channel] = value;
      access->set(target, c);
      return;
    }
    case K::MaterialFloat:
      if (Material* m = OwnMaterial(static_cast<Renderer*>(target))) m->SetFloat(p.name, value);
      return;
    case K::MaterialChannel: {
      Material* m = OwnMaterial(static_cast<Renderer*>(target));
      if (!m) return;
      const auto& props = m->properties();
      auto it = props.find(p.name);
      // The stored type decides. A property that is missing or not a Vec4 is handled as a colour.
      if (it != props.end() && std::holds_alternative<Vec4>(it->second)) {
        Vec4 v = m->GetVector(p.name);
        v[p.channel] = value;
        m->SetVector(p.name, v);
      } else {
        Color c = m->GetColor(p.name);
        float* channels[] = {&c.r, &c.g, &c.b, &c.a};
        *channels[p.channel] = value;
        m->SetColor(p.name, c);
      }
      return;
    }
    case K::Active:
      static_cast<SceneObject*>(target)->SetActive(value > 0.5f);
      return;
    case K::None:
      return;
  }
}

void AnimationClip::Sample(SceneObject* root, float clipTime) const {
  // Curves apply in list order, so the later of two on one property wins. Unmatched ones are
  // skipped without a warning.
  for (const auto& b : curves) {
    BoundProperty p = BindProperty(root, b);
    WriteProperty(p, b.curve.Evaluate(clipTime));
  }
}

}  // namespace engine
