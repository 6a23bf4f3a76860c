// How each field type reads from a document, writes back, and copies in Instantiate.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/value_types.h"

namespace engine {

struct TypeDesc;

// Loads an asset named in a document ({"asset": "path"}); null when there is none.
using AssetResolver =
    std::function<std::shared_ptr<Object>(std::string_view path, std::type_index expected)>;

// One context follows a whole document through the nested readers. They extend place on the way
// down, restore it on success, and queue in fixups what can't be settled until all objects exist.
struct ReadContext {
  std::string document;  // document name, for error texts
  std::string place;     // where in the document we are, for error texts
  std::string error;     // set by the first failure
  AssetResolver resolveAsset;
  // {"ref": N} fixups run once every object of the document exists.
  std::vector<std::function<bool(const std::map<std::int64_t, Object*>& ids, ReadContext&)>>
      fixups;

  // Returns false every time, so a reader can fail and return in one statement. Later failures
  // don't replace the first text, which reads like "level: objects[2].speed: expected a number".
  bool Fail(std::string_view what) {
    if (error.empty()) {
      error = document + ": " + place + ": " + std::string(what);
    }
    return false;
  }
};

// With idOf unset, references are written as null.
struct WriteContext {
  std::function<std::int64_t(const Object*)> idOf;  // id of an object inside the written tree, or -1
};

// With remap unset, references are copied unchanged and still point at the source's targets.
struct CopyContext {
  // Maps an object of the copied tree to its copy; objects outside the tree map to themselves.
  std::function<Object*(Object*)> remap;
};

bool ReadRecord(const TypeDesc& desc, void* owner, const nlohmann::json& value, ReadContext& ctx);
nlohmann::json WriteRecord(const TypeDesc& desc, const void* owner, WriteContext& ctx);
void CopyRecord(const TypeDesc& desc, void* dst, const void* src, CopyContext& ctx);
const TypeDesc* FindRecordDesc(std::type_index type);

namespace detail {
bool ReadFloats(const nlohmann::json& v, float* out, int n, ReadContext& ctx);
nlohmann::json WriteFloats(const float* in, int n);
}  // namespace detail

// Records: types registered with Types::Register, read field by field.
template <class M, class Enable = void>
struct Serializer {
  // This is the fallback for types that match no specialization below. The description is looked
  // up by typeid on each call, so a type must be registered before it is first read; otherwise the
  // read fails.
  static bool Read(M& out, const nlohmann::json& v, ReadContext& ctx) {
    const TypeDesc* d = FindRecordDesc(typeid(M));
    if (!d) return ctx.Fail(std::string("type has no description: ") + typeid(M).name());
    return ReadRecord(*d, &out, v, ctx);
  }
  static nlohmann::json Write(const M& in, WriteContext& ctx) {
    const TypeDesc* d = FindRecordDesc(typeid(M));
    return d ? WriteRecord(*d, &in, ctx) : nlohmann::json();
  }
  // A type without a description is copied by plain assignment where it allows that. A record with
  // Ref members therefore needs a description if they are to be remapped.
  static void Copy(M& dst, const M& src, CopyContext& ctx) {
    const TypeDesc* d = FindRecordDesc(typeid(M));
    if (d) {
      CopyRecord(*d, &dst, &src, ctx);
    } else if constexpr (std::is_copy_assignable_v<M>) {
      dst = src;
    }
  }
};

template <>
struct Serializer<bool> {
  static bool Read(bool& out, const nlohmann::json& v, ReadContext& ctx) {
    // Numbers aren't converted: 0 and 1 are refused here.
    if (!v.is_boolean()) return ctx.Fail("expected a boolean");
    out = v.get<bool>();
    return true;
  }
  static nlohmann::json Write(const bool& in, WriteContext&) { return in; }
  static void Copy(bool& d, const bool& s, CopyContext&) { d = s; }
};

template <class M>
struct Serializer<M, std::enable_if_t<std::is_arithmetic_v<M> && !std::is_same_v<M, bool>>> {
  static bool Read(M& out, const nlohmann::json& v, ReadContext& ctx) {
    if (!v.is_number()) return ctx.Fail("expected a number");
    if constexpr (std::is_integral_v<M>) {
      // A value written with a fraction, even 3.0, is held as a float and refused for an integer
      // field, while a floating-point field takes both kinds.
      if (!v.is_number_integer()) return ctx.Fail("expected an integer");
      // The parser stores non-negative integers as unsigned, so they are compared as 64-bit
      // unsigned values: 200 for an int8_t exceeds 127 and fails, while a uint64_t can take values
      // above the int64_t range.
      if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<M>::max()))
          return ctx.Fail("integer out of range");
        out = static_cast<M>(u);
        return true;
      }
      auto i = v.get<std::int64_t>();
      if constexpr (std::is_signed_v<M>) {
        if (i < static_cast<std::int64_t>(std::numeric_limits<M>::min()) ||
            i > static_cast<std::int64_t>(std::numeric_limits<M>::max()))
          return ctx.Fail("integer out of range");
      } else {
        // Refused before the cast, which would turn -1 into 255 for a uint8_t.
        if (i < 0) return ctx.Fail("integer out of range");
      }
      out = static_cast<M>(i);
    } else {
      out = static_cast<M>(v.get<double>());
    }
    return true;
  }
  static nlohmann::json Write(const M& in, WriteContext&) { return in; }
  static void Copy(M& d, const M& s, CopyContext&) { d = s; }
};

template <class M>
struct Serializer<M, std::enable_if_t<std::is_enum_v<M>>> {
  static bool Read(M& out, const nlohmann::json& v, ReadContext& ctx) {
    if (!v.is_number_integer()) return ctx.Fail("expected an enumeration value");
    // Enumerations travel as their number, so renumbering an enum changes what saved documents
    // mean.
    out = static_cast<M>(v.get<std::int64_t>());
    return true;
  }
  static nlohmann::json Write(const M& in, WriteContext&) {
    return static_cast<std::int64_t>(in);
  }
  static void Copy(M& d, const M& s, CopyContext&) { d = s; }
};

template <>
struct Serializer<std::string> {
  static bool Read(std::string& out, const nlohmann::json& v, ReadContext& ctx) {
    if (!v.is_string()) return ctx.Fail("expected a string");
    out = v.get<std::string>();
    return true;
  }
  static nlohmann::json Write(const std::string& in, WriteContext&) { return in; }
  static void Copy(std::string& d, const std::string& s, CopyContext&) { d = s; }
};

template <int N>
struct FloatsSerializer {
  // Read needs only an index operator from V, and the N floats land in a local array first, so a
  // failed read leaves out untouched. The vector specializations below inherit these functions and
  // differ just in N.
  template <class V>
  static bool Read(V& out, const nlohmann::json& v, ReadContext& ctx) {
    float f[N];
    if (!detail::ReadFloats(v, f, N, ctx)) return false;
    for (int i = 0; i < N; ++i) out[i] = f[i];
    return true;
  }
  template <class V>
  static nlohmann::json Write(const V& in, WriteContext&) {
    float f[N];
    for (int i = 0; i < N; ++i) f[i] = in[i];
    return detail::WriteFloats(f, N);
  }
  template <class V>
  static void Copy(V& d, const V& s, CopyContext&) {
    d = s;
  }
};

template <>
struct Serializer<Vec2> : FloatsSerializer<2> {};
template <>
struct Serializer<Vec3> : FloatsSerializer<3> {};
template <>
struct Serializer<Vec4> : FloatsSerializer<4> {};

template <>
struct Serializer<Quat> {
  // [x, y, z, w], or three Euler angles in degrees.
  static bool Read(Quat& out, const nlohmann::json& v, ReadContext& ctx);
  static nlohmann::json Write(const Quat& in, WriteContext&);
  static void Copy(Quat& d, const Quat& s, CopyContext&) { d = s; }
};

template <>
struct Serializer<Color> {
  // [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
  static bool Read(Color& out, const nlohmann::json& v, ReadContext& ctx);
  static nlohmann::json Write(const Color& in, WriteContext&);
  static void Copy(Color& d, const Color& s, CopyContext&) { d = s; }
};

template <>
struct Serializer<Rect> {
  static bool Read(Rect& out, const nlohmann::json& v, ReadContext& ctx);
  static nlohmann::json Write(const Rect& in, WriteContext&);
  static void Copy(Rect& d, const Rect& s, CopyContext&) { d = s; }
};

template <>
struct Serializer<AnimationCurve> {
  // A list of keyframes: [{"time", "value", "inTangent", "outTangent"}, ...].
  static bool Read(AnimationCurve& out, const nlohmann::json& v, ReadContext& ctx);
  static nlohmann::json Write(const AnimationCurve& in, WriteContext&);
  static void Copy(AnimationCurve& d, const AnimationCurve& s, CopyContext&) { d = s; }
};

template <class E>
struct Serializer<std::vector<E>> {
  static bool Read(std::vector<E>& out, const nlohmann::json& v, ReadContext& ctx) {
    if (!v.is_array()) return ctx.Fail("expected a list");
    // Sized once up front and not grown afterwards: a Ref element queues a fixup holding its
    // address, which a reallocation would invalidate.
    std::vector<E> items(v.size());
    std::string place = ctx.place;
    for (std::size_t i = 0; i < v.size(); ++i) {
      ctx.place = place + "[" + std::to_string(i) + "]";
      // std::vector<bool> hands out proxies rather than bool references, so the element goes
      // through a local.
      if constexpr (std::is_same_v<E, bool>) {
        bool b = false;
        if (!Serializer<bool>::Read(b, v[i], ctx)) return false;
        items[i] = b;
      } else {
        if (!Serializer<E>::Read(items[i], v[i], ctx)) return false;
      }
    }
    ctx.place = place;
    // Moving hands over the same heap buffer, so the addresses queued by Ref elements stay valid.
    // Copying here would leave those fixups pointing at freed memory.
    out = std::move(items);
    return true;
  }
  static nlohmann::json Write(const std::vector<E>& in, WriteContext& ctx) {
    nlohmann::json a = nlohmann::json::array();
    for (const auto& e : in) {
      if constexpr (std::is_same_v<E, bool>) {
        a.push_back(static_cast<bool>(e));
      } else {
        a.push_back(Serializer<E>::Write(e, ctx));
      }
    }
    return a;
  }
  // Elements are copied one by one instead of assigning the whole list, so that Ref elements, also
  // those inside described records, pass through remap.
  static void Copy(std::vector<E>& d, const std::vector<E>& s, CopyContext& ctx) {
    d.resize(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
      if constexpr (std::is_same_v<E, bool>) {
        d[i] = static_cast<bool>(s[i]);
      } else {
        Serializer<E>::Copy(d[i], s[i], ctx);
      }
    }
  }
};

// Transforms have no id of their own in a document: a reference to one names its object.
Object* TransformOfObject(Object* object);  // the object's transform; others as they are
const Object* ObjectOfTransform(const Object* transform);  // the transform's object

// {"ref": N}: an object or component of the same document. null clears it.
template <class T>
struct Serializer<Ref<T>> {
  // Reading a reference only records what to link, because the target may come later in the
  // document. The slot is a raw pointer, so the field must stay at its address until the fixups
  // have run, and it keeps its previous value until then. Null takes effect at once.
  static bool Read(Ref<T>& out, const nlohmann::json& v, ReadContext& ctx) {
    if (v.is_null()) {
      out.reset();
      return true;
    }
    if (!v.is_object() || !v.contains("ref") || !v["ref"].is_number_integer())
      return ctx.Fail("expected {\"ref\": id}");
    std::int64_t id = v["ref"].get<std::int64_t>();
    // Saved because ctx.place will have moved on by the time the fixup runs.
    std::string place = ctx.place;
    Ref<T>* slot = &out;
    ctx.fixups.push_back([slot, id, place](const std::map<std::int64_t, Object*>& ids,
                                           ReadContext& c) {
      auto it = ids.find(id);
      c.place = place;
      if (it == ids.end()) return c.Fail("reference to a missing object " + std::to_string(id));
      // The object itself is tried first, then its transform: with id 7 naming a scene object, a
      // Ref<SceneObject> takes the object and a Ref<Transform> takes its transform. A target that
      // fits neither way is an error.
      T* t = dynamic_cast<T*>(it->second);
      if (!t) t = dynamic_cast<T*>(TransformOfObject(it->second));
      if (!t) return c.Fail("reference " + std::to_string(id) + " has the wrong type");
      *slot = Ref<T>(t);
      return true;
    });
    return true;
  }
  static nlohmann::json Write(const Ref<T>& in, WriteContext& ctx) {
    if (!in || !ctx.idOf) return nullptr;
    // A transform is written under its object's id, the counterpart of the fallback in Read.
    std::int64_t id = ctx.idOf(ObjectOfTransform(in.get()));
    // A target outside the written tree has id -1 and becomes null, so the link is empty when read
    // back.
    if (id < 0) return nullptr;
    return nlohmann::json{{"ref", id}};
  }
  static void Copy(Ref<T>& d, const Ref<T>& s, CopyContext& ctx) {
    if (!s || !ctx.remap) {
      d = s;
      return;
    }
    // Links within the copied tree move to the copies, while links to outside objects keep their
    // target, since remap returns such objects unchanged.
    d = Ref<T>(dynamic_cast<T*>(ctx.remap(s.get())));
  }
};

// {"asset": "path"}: resolved by whoever loads the document. Assets are shared.
std::string AssetPathOf(const Object* asset);

template <class T>
struct Serializer<std::shared_ptr<T>> {
  // The asset is resolved during the read, not in a fixup. T goes along as the expected type and
  // the cast still checks the answer, so a missing asset and one of another kind give different
  // errors.
  static bool Read(std::shared_ptr<T>& out, const nlohmann::json& v, ReadContext& ctx) {
    if (v.is_null()) {
      out.reset();
      return true;
    }
    if (!v.is_object() || !v.contains("asset") || !v["asset"].is_string())
      return ctx.Fail("expected {\"asset\": path}");
    std::string path = v["asset"].get<std::string>();
    if (!ctx.resolveAsset) return ctx.Fail("no asset source for \"" + path + "\"");
    std::shared_ptr<Object> obj = ctx.resolveAsset(path, typeid(T));
    if (!obj) return ctx.Fail("missing asset \"" + path + "\"");
    auto typed = std::dynamic_pointer_cast<T>(obj);
    if (!typed) return ctx.Fail("asset \"" + path + "\" has the wrong kind");
    out = std::move(typed);
    return true;
  }
  static nlohmann::json Write(const std::shared_ptr<T>& in, WriteContext&) {
    if (!in) return nullptr;
    return nlohmann::json{{"asset", AssetPathOf(in.get())}};
  }
  static void Copy(std::shared_ptr<T>& d, const std::shared_ptr<T>& s, CopyContext&) { d = s; }
};

}  // namespace engine
