// The framework helpers for scripts: ORVEL.Extensions, SettingReader with the SettingAsset
// record, StringUtils.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "src/foundation/extensions/extensions.h"
#include "src/foundation/extensions/string_utils.h"
#include "src/foundation/settings/setting_asset.h"
#include "src/foundation/settings/setting_reader.h"
#include "src/scripting/api/api_installers.h"
#include "src/scripting/api/api_support.h"

namespace engine {

// {key = ..., value = ...}
template <>
struct LuaConvert<mossbay::keyValuePair> {
  // Lets scripts use the framework's extension helpers, settings and string splitters, and defines
  // how a key and value pair crosses to and from a Lua table. InstallFoundation runs the three
  // installers on one environment. Settings are registered through Field, which leaves out the
  // setter where a script may only read; that choice is made once, when the environment is set up.
  // The hierarchy and random helpers forward to C++, while DistinctBy comes from a Lua chunk run
  // into the same table.
  static void Push(lua_State* L, const mossbay::keyValuePair& p) {
    lua_createtable(L, 0, 2);
    LuaConvert<std::string>::Push(L, p.key);
    lua_setfield(L, -2, "key");
    LuaConvert<std::string>::Push(L, p.value);
    lua_setfield(L, -2, "value");
  }
  static mossbay::keyValuePair To(lua_State* L, int i) {
    if (!lua_istable(L, i)) lua_detail::ThrowBadArg(L, i, "{key, value} table");
    // The pushes below would shift a negative index, so it is made absolute first: -1 would
    // otherwise mean the pushed key and no longer the table.
    i = lua_absindex(L, i);
    mossbay::keyValuePair p;
    lua_pushliteral(L, "key");
    lua_rawget(L, i);
    // An absent key leaves the field at its default. A number is converted, so 7 becomes "7"; a
    // table or boolean yields a null pointer and is stored as an empty string.
    if (!lua_isnil(L, -1)) p.key = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pushliteral(L, "value");
    lua_rawget(L, i);
    if (!lua_isnil(L, -1)) p.value = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
    // Both values stay on the stack until their text has been copied; removing them restores the
    // caller's stack height.
    lua_pop(L, 2);
    return p;
  }
};

}  // namespace engine

namespace mossbay::script_api {

namespace {

// nil, an empty table and an empty string count as empty; the argument is read without its
// metamethods.
bool IsEmptyValue(lua_State* L) {
  bool empty = lua_isnoneornil(L, 1);
  if (lua_istable(L, 1)) {
    lua_pushnil(L);
    // Starting from a nil key, lua_next finds an entry of any kind, so {a = 1} counts as filled
    // although its length is 0.
    empty = lua_next(L, 1) == 0;
  } else if (lua_type(L, 1) == LUA_TSTRING) {
    empty = lua_rawlen(L, 1) == 0;
  }
  // Drops the argument and any key and value lua_next left, so the caller pushes its answer onto
  // an empty stack. The argument cannot be read after this call.
  lua_settop(L, 0);
  return empty;
}

void InstallExtensions(engine::LuaEnv& env) {
  using X = ORVEL::Extensions;
  env.Expose("ORVEL.Extensions")
      // "a/b/c" for a scene object, "/a/b/c" for a transform, "" for nil.
      .Function(
          "GetHierarchyPath",
          [](lua_State* L) -> int {
            engine::Object* o = Arg<engine::Object*>(L, 1);
            // A cast from null gives null, so nil passes this test and the next one and reaches
            // the last call as a null scene object.
            if (auto* t = dynamic_cast<engine::Transform*>(o)) {
              return Push(L, X::GetHierarchyPath(t));
            }
            if (o && !dynamic_cast<engine::SceneObject*>(o)) {
              throw engine::LuaArgError("scene object or transform expected");
            }
            // Only null or a scene object is left here, so the unchecked cast holds; it also
            // selects the scene object overload.
            return Push(L, X::GetHierarchyPath(static_cast<engine::SceneObject*>(o)));
          },
          engine::LuaSig("(object: SceneObject|Transform|nil) -> string"))
      .Function("FindByHierarchyPath",
                [](std::string path) { return X::FindByHierarchyPath(path); })
      // By registered type name.
      .Function("GetOrAddComponent",
                [](engine::Component* c, std::string type) -> engine::Component* {
                  if (!c || !c->sceneObject()) return nullptr;
                  engine::Component* found = c->sceneObject()->GetComponent(type);
                  // An existing component wins; AddComponent runs only after the lookup came back
                  // empty.
                  return found ? found : c->sceneObject()->AddComponent(type);
                })
      .Function(
          "GetRandom",
          [](lua_State* L) -> int {
            if (!lua_istable(L, 1)) engine::lua_detail::ThrowBadArg(L, 1, "array table");
            const auto n = static_cast<std::size_t>(lua_rawlen(L, 1));
            // An empty list returns no value, which a script reads as nil, and RandomIndex is not
            // asked to choose among 0 entries.
            if (n == 0) return 0;
            // The C++ index counts from 0 and Lua arrays from 1, so index 0 reads slot 1.
            lua_rawgeti(L, 1, static_cast<lua_Integer>(mossbay::detail::RandomIndex(n) + 1));
            return 1;
          },
          engine::LuaSig("(list: any[]) -> any"))
      .Function(
          "IsEmpty",
          [](lua_State* L) -> int { return Push(L, IsEmptyValue(L)); },
          engine::LuaSig("(value: any) -> boolean"))
      .Function(
          "IsNotEmpty",
          [](lua_State* L) -> int { return Push(L, !IsEmptyValue(L)); },
          engine::LuaSig("(value: any) -> boolean"));
  // DistinctBy takes a key function, which only Lua can call: written in Lua over the array.
  env.Run(R"(
    local ext = ORVEL.Extensions
    function ext.DistinctBy(source, key)
      local seen, out = {}, {}
      for _, v in ipairs(source or {}) do
        local k = key(v)
        if k == nil then k = seen end
        if not seen[k] then seen[k] = true; out[#out + 1] = v end
      end
      return out
    end)",
          "=ORVEL.Extensions");
  // The chunk stored the function without a signature, so it is described separately. Keys decide
  // what repeats: items 1, 2, 3 with keys 1, 0, 1 give 1, 2. A nil key cannot be stored in a
  // table, so the chunk uses seen itself in its place and keeps just the first such item.
  env.Expose("ORVEL.Extensions")
      .Describe("DistinctBy", engine::LuaSig("(source: any[], key: fun(item: any): any) -> any[]"));
}

// Settings are read-only to mini-games; which game and app content loads for, and from where,
// is read-only to every script.
template <class M>
void Field(engine::LuaTypeBuilder<SettingAsset>& type, const char* name, M SettingAsset::*m,
           bool writable) {
  // The member pointer is captured by value, so the accessors stay valid after this call returns.
  if (writable) {
    type.Property(
        name, [m](SettingAsset* a) { return a->*m; }, [m](SettingAsset* a, M v) { a->*m = v; });
  } else {
    type.Property(name, [m](SettingAsset* a) { return a->*m; });
  }
}

void InstallSettings(engine::LuaEnv& env) {
  // The asset is fetched on each call and handed over as a plain Object pointer, which transfers
  // no ownership.
  env.Expose("SettingReader").Function("Asset", [] {
    return static_cast<engine::Object*>(SettingReader::Asset().get());
  });
  auto type = env.ExposeType<SettingAsset>("SettingAsset");
  const bool writable = !IsMiniGameEnvironment(env);
  Field(type, "Language", &SettingAsset::Language, writable);
  Field(type, "isSingleGameApp", &SettingAsset::isSingleGameApp, writable);
  // The literal false keeps this field and the two names below read-only even where writable is
  // true.
  Field(type, "isLoadFromAssetBundle", &SettingAsset::isLoadFromAssetBundle, false);
  Field(type, "GameName", &SettingAsset::GameName, false);
  Field(type, "MainAppName", &SettingAsset::MainAppName, false);
  Field(type, "isUseProductionServerInDebug", &SettingAsset::isUseProductionServerInDebug,
        writable);
  Field(type, "nativeInstallGame", &SettingAsset::nativeInstallGame, writable);
  Field(type, "IsNeedHotFix", &SettingAsset::IsNeedHotFix, writable);
  Field(type, "IsRealtimeHotFix", &SettingAsset::IsRealtimeHotFix, writable);
  Field(type, "IsStaging", &SettingAsset::IsStaging, writable);
  Field(type, "IsEducationalApp", &SettingAsset::IsEducationalApp, writable);
  Field(type, "IsUsingServer", &SettingAsset::IsUsingServer, writable);
  Field(type, "IsClearCache", &SettingAsset::IsClearCache, writable);
  Field(type, "PromoteGames", &SettingAsset::PromoteGames, writable);
  Field(type, "IsLogEnabled", &SettingAsset::IsLogEnabled, writable);
  Field(type, "showHealthNotice", &SettingAsset::showHealthNotice, writable);
  Field(type, "showOrvelGameCode", &SettingAsset::showOrvelGameCode, writable);
  Field(type, "code1", &SettingAsset::code1, writable);
  Field(type, "code2", &SettingAsset::code2, writable);
  Field(type, "code3", &SettingAsset::code3, writable);
  Field(type, "code4", &SettingAsset::code4, writable);
  Field(type, "code5", &SettingAsset::code5, writable);
  Field(type, "code6", &SettingAsset::code6, writable);
}

void InstallStringUtils(engine::LuaEnv& env) {
  // The delimiter text's first character splits; malformed pieces raise an error.
  env.Expose("StringUtils")
      .Function("ToFloatArray",
                [](std::string str, std::string delimiter) {
                  // The view refers to this call's own copy of the delimiter, which outlives the
                  // split.
                  return StringUtils::ToFloatArray(str, std::string_view(delimiter));
                })
      .Function("ToIntArray", [](std::string str, std::string delimiter) {
        return StringUtils::ToIntArray(str, std::string_view(delimiter));
      });
}

}  // namespace

void InstallFoundation(engine::LuaEnv& env) {
  InstallExtensions(env);
  InstallSettings(env);
  InstallStringUtils(env);
}

}  // namespace mossbay::script_api
