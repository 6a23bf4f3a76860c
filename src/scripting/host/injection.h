// Named, typed values set in the scene editor and injected into Lua class scripts. The host
// never reads the value fields: the whole record is injected and the script reads the field
// its kind names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/serializer.h"
#include "engine/core/value_types.h"

namespace engine {
class LuaEnv;
}

namespace mossbay {

enum class ValueType : std::int32_t {
  FloatValue = 0,
  IntValue = 1,
  StringValue = 2,
  Vector2Value = 3,
  Vector3Value = 4,
  AtlasValue = 5,
  AniCurveValue = 6,
  ObjectValue = 7,
  ListObjectValue = 8,
};

// An engine object reference as the editor sets it: an object or component of the same
// document ({"ref": N}) or an asset ({"asset": path}).
struct InjectedObject {
  engine::Ref<engine::Object> ref;
  std::shared_ptr<engine::Object> asset;
  engine::Object* get() const { return asset ? asset.get() : ref.get(); }
};

struct Injection {
  std::string remark;
  std::string name;
  ValueType valueType = ValueType::FloatValue;
  InjectedObject objValue;
  std::vector<InjectedObject> listObjValue;
  std::string strValue;
  std::int32_t intValue = 0;
  float floatValue = 0;
  engine::Vec2 vec2Value{0};
  engine::Vec3 vec3Value{0};
  std::vector<std::string> listStrValue;
  std::shared_ptr<engine::Object> atlasValue;
  engine::AnimationCurve aniCurve;
};

// Records are shared, not copied: the script's private table, its instance and every component
// that refers to the same scene injections see the one record the component holds.
using InjectionList = std::vector<std::shared_ptr<Injection>>;

// Injections placed in a mini-game scene, shared by every LuaBehaviour that refers to them.
class SceneInjections : public engine::Behaviour {
 public:
  InjectionList variables;
};

// The record type "Injection" in an environment: plain fields read and write, object fields
// read as handles, the curve as a list of {time, value, inTangent, outTangent}.
void ExposeInjection(engine::LuaEnv& env);

}  // namespace mossbay

namespace engine {

template <>
struct Serializer<mossbay::InjectedObject> {
  static bool Read(mossbay::InjectedObject& out, const nlohmann::json& v, ReadContext& ctx) {
    if (v.is_object() && v.contains("asset")) {
      out.ref.reset();
      return Serializer<std::shared_ptr<Object>>::Read(out.asset, v, ctx);
    }
    out.asset.reset();
    return Serializer<Ref<Object>>::Read(out.ref, v, ctx);
  }
  static nlohmann::json Write(const mossbay::InjectedObject& in, WriteContext& ctx) {
    if (in.asset) return Serializer<std::shared_ptr<Object>>::Write(in.asset, ctx);
    return Serializer<Ref<Object>>::Write(in.ref, ctx);
  }
  static void Copy(mossbay::InjectedObject& d, const mossbay::InjectedObject& s, CopyContext& ctx) {
    d.asset = s.asset;
    Serializer<Ref<Object>>::Copy(d.ref, s.ref, ctx);
  }
};

// A held record reads as the record itself; a copied object gets records of its own.
template <>
struct Serializer<std::shared_ptr<mossbay::Injection>> {
  static bool Read(std::shared_ptr<mossbay::Injection>& out, const nlohmann::json& v,
                   ReadContext& ctx) {
    auto record = std::make_shared<mossbay::Injection>();
    if (!Serializer<mossbay::Injection>::Read(*record, v, ctx)) return false;
    out = std::move(record);
    return true;
  }
  static nlohmann::json Write(const std::shared_ptr<mossbay::Injection>& in, WriteContext& ctx) {
    return in ? Serializer<mossbay::Injection>::Write(*in, ctx) : nlohmann::json();
  }
  static void Copy(std::shared_ptr<mossbay::Injection>& d,
                   const std::shared_ptr<mossbay::Injection>& s, CopyContext& ctx) {
    if (!s) {
      d.reset();
      return;
    }
    d = std::make_shared<mossbay::Injection>();
    Serializer<mossbay::Injection>::Copy(*d, *s, ctx);
  }
};

}  // namespace engine
