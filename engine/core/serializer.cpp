/*
 * Turns JSON into engine values and back, either through a type's table of fields or directly for
 * rotations, colours, rectangles and animation curves. ReadRecord, WriteRecord and CopyRecord walk
 * the fields and hand each to that field's own function. The value readers parse into a local
 * first and assign the caller's value once everything is accepted. Failures go through
 * ReadContext::Fail, so a read stops at the first one and its text names the place.
 */
#include "engine/core/serializer.h"

#include <cstdio>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/asset.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace engine {

const TypeDesc* FindRecordDesc(std::type_index type) { return Types::Find(type); }

// The loop runs over the document's keys, not the type's fields, so a field the document omits
// keeps the value owner already has. Fields read before a failure stay changed.
bool ReadRecord(const TypeDesc& desc, void* owner, const nlohmann::json& value, ReadContext& ctx) {
  if (!value.is_object()) return ctx.Fail("expected an object of fields for " + desc.name);
  std::string place = ctx.place;
  for (auto it = value.begin(); it != value.end(); ++it) {
    const FieldDesc* f = desc.FindField(it.key());
    // The path is rebuilt from the saved parent for each key, so siblings don't pile up: under
    // "objects[0]", the key "speed" gives "objects[0].speed". It is set before the null check so
    // that the unknown field error names the key's place too.
    ctx.place = place + "." + it.key();
    if (!f) return ctx.Fail("unknown field \"" + it.key() + "\" of " + desc.name);
    if (!f->read(owner, it.value(), ctx)) return false;
  }
  ctx.place = place;
  return true;
}

nlohmann::json WriteRecord(const TypeDesc& desc, const void* owner, WriteContext& ctx) {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& f : desc.fields) out[f.name] = f.write(owner, ctx);
  return out;
}

void CopyRecord(const TypeDesc& desc, void* dst, const void* src, CopyContext& ctx) {
  for (const auto& f : desc.fields) f.copy(dst, src, ctx);
}

Object* TransformOfObject(Object* object) {
  auto* o = dynamic_cast<SceneObject*>(object);
  return o ? o->transform() : object;
}

const Object* ObjectOfTransform(const Object* object) {
  auto* t = dynamic_cast<const Transform*>(object);
  return t && t->sceneObject() ? t->sceneObject() : object;
}

std::string AssetPathOf(const Object* asset) {
  auto* a = dynamic_cast<const Asset*>(asset);
  return a ? a->path() : std::string();
}

namespace detail {

// Callers pass a local buffer, because a failure halfway leaves the first entries of out already
// written.
bool ReadFloats(const nlohmann::json& v, float* out, int n, ReadContext& ctx) {
  if (v.is_array()) {
    if (static_cast<int>(v.size()) != n) {
      return ctx.Fail("expected a list of " + std::to_string(n) + " numbers");
    }
    for (int i = 0; i < n; ++i) {
      if (!v[static_cast<std::size_t>(i)].is_number()) return ctx.Fail("expected a number");
      out[i] = v[static_cast<std::size_t>(i)].get<float>();
    }
    return true;
  }
  static const char* names[] = {"x", "y", "z", "w"};
  // The names end at w, so the object form exists for up to four floats. With n = 2 only x and y
  // are looked at, and other keys are ignored.
  if (v.is_object() && n <= 4) {
    for (int i = 0; i < n; ++i) {
      auto it = v.find(names[i]);
      if (it == v.end() || !it->is_number()) return ctx.Fail(std::string("missing ") + names[i]);
      out[i] = it->get<float>();
    }
    return true;
  }
  return ctx.Fail("expected a vector");
}

nlohmann::json WriteFloats(const float* in, int n) {
  nlohmann::json a = nlohmann::json::array();
  for (int i = 0; i < n; ++i) a.push_back(in[i]);
  return a;
}

}  // namespace detail

bool Serializer<Quat>::Read(Quat& out, const nlohmann::json& v, ReadContext& ctx) {
  // Only a list of three means Euler angles; an object with x, y and z but no w falls through and
  // fails on the missing w.
  if (v.is_array() && v.size() == 3) {
    float e[3];
    if (!detail::ReadFloats(v, e, 3, ctx)) return false;
    out = Quat(glm::radians(Vec3(e[0], e[1], e[2])));
    return true;
  }
  float q[4];
  if (!detail::ReadFloats(v, q, 4, ctx)) return false;
  // The document puts w last while the constructor takes it first. Normalizing makes [0, 0, 0, 2]
  // the same rotation as [0, 0, 0, 1].
  out = glm::normalize(Quat(q[3], q[0], q[1], q[2]));
  return true;
}

nlohmann::json Serializer<Quat>::Write(const Quat& in, WriteContext&) {
  return nlohmann::json::array({in.x, in.y, in.z, in.w});
}

bool Serializer<Color>::Read(Color& out, const nlohmann::json& v, ReadContext& ctx) {
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    unsigned r = 0, g = 0, b = 0, a = 255;
    bool ok = false;
    if (s.size() == 7 && s[0] == '#') {
      // sscanf answers how many pairs it converted. "#FF8000" gives 255, 128 and 0, hence about
      // (1, 0.502, 0), and alpha keeps its preset 255, which is opaque.
      ok = std::sscanf(s.c_str() + 1, "%2x%2x%2x", &r, &g, &b) == 3;
    } else if (s.size() == 9 && s[0] == '#') {
      ok = std::sscanf(s.c_str() + 1, "%2x%2x%2x%2x", &r, &g, &b, &a) == 4;
    }
    if (!ok) return ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    out = Color{r / 255.f, g / 255.f, b / 255.f, a / 255.f};
    return true;
  }
  if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    float c[4] = {0, 0, 0, 1};
    if (!detail::ReadFloats(v, c, static_cast<int>(v.size()), ctx)) return false;
    out = Color{c[0], c[1], c[2], c[3]};
    return true;
  }
  return ctx.Fail("expected a colour");
}

nlohmann::json Serializer<Color>::Write(const Color& in, WriteContext&) {
  return nlohmann::json::array({in.r, in.g, in.b, in.a});
}

bool Serializer<Rect>::Read(Rect& out, const nlohmann::json& v, ReadContext& ctx) {
  float f[4];
  // The object form is handled here since ReadFloats would look for z and w instead of width and
  // height.
  if (v.is_object()) {
    static const char* names[] = {"x", "y", "width", "height"};
    for (int i = 0; i < 4; ++i) {
      auto it = v.find(names[i]);
      if (it == v.end() || !it->is_number()) return ctx.Fail(std::string("missing ") + names[i]);
      f[i] = it->get<float>();
    }
  } else if (!detail::ReadFloats(v, f, 4, ctx)) {
    return false;
  }
  out = Rect{f[0], f[1], f[2], f[3]};
  return true;
}

nlohmann::json Serializer<Rect>::Write(const Rect& in, WriteContext&) {
  return nlohmann::json::array({in.x, in.y, in.width, in.height});
}

bool Serializer<AnimationCurve>::Read(AnimationCurve& out, const nlohmann::json& v,
                                      ReadContext& ctx) {
  if (!v.is_array()) return ctx.Fail("expected a list of keyframes");
  std::vector<Keyframe> keys;
  for (const auto& k : v) {
    if (!k.is_object()) return ctx.Fail("expected a keyframe");
    Keyframe f;
    // Answers false only for a value that is present but not a number; an absent name keeps the
    // default the Keyframe was built with.
    auto num = [&](const char* name, float& dst) {
      auto it = k.find(name);
      if (it == k.end()) return true;
      if (!it->is_number()) return false;
      dst = it->get<float>();
      return true;
    };
    if (!num("time", f.time) || !num("value", f.value) || !num("inTangent", f.inTangent) ||
        !num("outTangent", f.outTangent))
      return ctx.Fail("keyframe values must be numbers");
    keys.push_back(f);
  }
  out.SetKeys(std::move(keys));
  return true;
}

nlohmann::json Serializer<AnimationCurve>::Write(const AnimationCurve& in, WriteContext&) {
  nlohmann::json a = nlohmann::json::array();
  for (const auto& k : in.keys()) {
    a.push_back({{"time", k.time},
                 {"value", k.value},
                 {"inTangent", k.inTangent},
                 {"outTangent", k.outTangent}});
  }
  return a;
}

}  // namespace engine
