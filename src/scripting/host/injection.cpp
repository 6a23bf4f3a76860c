/*
 * Makes injection records readable from Lua. Plain members are bound straight to the record, while
 * object references, object lists and the curve go through getters that convert on each read.
 * Every getter takes its record from argument 1 and leaves exactly one value on the Lua stack. The
 * kind numbers are exposed beside the record type.
 */
#include "src/scripting/host/injection.h"

#include "engine/lua/lua_env.h"
#include "src/scripting/api/api_support.h"

namespace mossbay {
namespace {

using engine::LuaSig;
using Record = std::shared_ptr<Injection>;

Injection* Self(lua_State* L) {
  Injection* record = engine::LuaConvert<Injection*>::To(L, 1);
  // A null record ends here as a LuaArgError, so the getters can use the pointer without a check.
  if (!record) throw engine::LuaArgError("field read without its record");
  return record;
}

int PushCurve(lua_State* L, const engine::AnimationCurve& curve) {
  const auto& keys = curve.keys();
  lua_createtable(L, static_cast<int>(keys.size()), 0);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    lua_createtable(L, 0, 4);
    lua_pushnumber(L, keys[i].time);
    lua_setfield(L, -2, "time");
    lua_pushnumber(L, keys[i].value);
    lua_setfield(L, -2, "value");
    lua_pushnumber(L, keys[i].inTangent);
    lua_setfield(L, -2, "inTangent");
    lua_pushnumber(L, keys[i].outTangent);
    lua_setfield(L, -2, "outTangent");
    // The key table is on top with the list below it, hence -2, and storing pops the key table.
    // Lua lists start at 1, so keys[0] becomes element 1 and keys[2] element 3.
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
  return 1;
}

}  // namespace

void ExposeInjection(engine::LuaEnv& env) {
  env.ExposeRecord<Injection>("Injection")
      .Field("remark", &Injection::remark)
      .Field("name", &Injection::name)
      .Field("valueType", &Injection::valueType)
      .Field("strValue", &Injection::strValue)
      .Field("intValue", &Injection::intValue)
      .Field("floatValue", &Injection::floatValue)
      .Field("vec2Value", &Injection::vec2Value)
      .Field("vec3Value", &Injection::vec3Value)
      .Field("listStrValue", &Injection::listStrValue)
      .Property(
          "objValue",
          [](lua_State* L) {
            // get() prefers the asset and falls back to the scene reference.
            engine::lua_detail::PushObject(L, Self(L)->objValue.get());
            return 1;
          },
          LuaSig("Object?"))
      .Property(
          "listObjValue",
          [](lua_State* L) {
            const Injection* record = Self(L);
            // Built anew for each read, so a script that changes this list leaves the record as it
            // was.
            lua_createtable(L, static_cast<int>(record->listObjValue.size()), 0);
            for (std::size_t i = 0; i < record->listObjValue.size(); ++i) {
              engine::lua_detail::PushObject(L, record->listObjValue[i].get());
              lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
            }
            return 1;
          },
          LuaSig("Object[]"))
      .Property(
          "atlasValue",
          [](lua_State* L) {
            engine::lua_detail::PushObject(L, Self(L)->atlasValue.get());
            return 1;
          },
          LuaSig("Object?"))
      .Property(
          "aniCurve", [](lua_State* L) { return PushCurve(L, Self(L)->aniCurve); },
          LuaSig("table[]"));
  // These numbers repeat the C++ enum by hand; a kind added or renumbered there must be changed
  // here too.
  env.Expose("ValueType")
      .Value("FloatValue", std::int64_t{0})
      .Value("IntValue", std::int64_t{1})
      .Value("StringValue", std::int64_t{2})
      .Value("Vector2Value", std::int64_t{3})
      .Value("Vector3Value", std::int64_t{4})
      .Value("AtlasValue", std::int64_t{5})
      .Value("AniCurveValue", std::int64_t{6})
      .Value("ObjectValue", std::int64_t{7})
      .Value("ListObjectValue", std::int64_t{8});
}

}  // namespace mossbay
