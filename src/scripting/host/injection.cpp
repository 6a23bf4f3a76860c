#include "src/scripting/host/injection.h"

#include "engine/lua/lua_convert.h"

namespace mossbay {
namespace {

void SetObject(lua_State* L, const char* key, const InjectedObject& value) {
  engine::lua_detail::PushObject(L, value.get());
  lua_setfield(L, -2, key);
}

}  // namespace

void PushInjection(lua_State* L, const Injection& record) {
  lua_createtable(L, 0, 13);
  lua_pushlstring(L, record.remark.data(), record.remark.size());
  lua_setfield(L, -2, "remark");
  lua_pushlstring(L, record.name.data(), record.name.size());
  lua_setfield(L, -2, "name");
  lua_pushinteger(L, static_cast<lua_Integer>(record.valueType));
  lua_setfield(L, -2, "valueType");
  SetObject(L, "objValue", record.objValue);

  lua_createtable(L, static_cast<int>(record.listObjValue.size()), 0);
  for (std::size_t i = 0; i < record.listObjValue.size(); ++i) {
    engine::lua_detail::PushObject(L, record.listObjValue[i].get());
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
  lua_setfield(L, -2, "listObjValue");

  lua_pushlstring(L, record.strValue.data(), record.strValue.size());
  lua_setfield(L, -2, "strValue");
  lua_pushinteger(L, record.intValue);
  lua_setfield(L, -2, "intValue");
  lua_pushnumber(L, record.floatValue);
  lua_setfield(L, -2, "floatValue");
  engine::LuaConvert<engine::Vec2>::Push(L, record.vec2Value);
  lua_setfield(L, -2, "vec2Value");
  engine::LuaConvert<engine::Vec3>::Push(L, record.vec3Value);
  lua_setfield(L, -2, "vec3Value");

  lua_createtable(L, static_cast<int>(record.listStrValue.size()), 0);
  for (std::size_t i = 0; i < record.listStrValue.size(); ++i) {
    const std::string& s = record.listStrValue[i];
    lua_pushlstring(L, s.data(), s.size());
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
  lua_setfield(L, -2, "listStrValue");

  engine::lua_detail::PushObject(L, record.atlasValue.get());
  lua_setfield(L, -2, "atlasValue");

  const auto& keys = record.aniCurve.keys();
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
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
  lua_setfield(L, -2, "aniCurve");
}

}  // namespace mossbay
