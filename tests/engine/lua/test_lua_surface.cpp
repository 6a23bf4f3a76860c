/*
 * Checks the description that the Lua bindings keep of what they expose. C++ types become script
 * type names, signature texts become parameters and results, and registrations are listed both as
 * plain text and as editor annotations. The type and signature tests need no Lua environment,
 * while the last test registers through env and searches both outputs for expected lines.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "tests/engine/lua/lua_fixture.h"

namespace {

using engine::LuaSig;
using engine::LuaSurface;
using engine::LuaTypeOf;
using lua_testing::LuaTest;

struct Note {
  std::string text;
  int size = 0;
};
struct Lamp : engine::Behaviour {
  bool on = false;
};
// Adds no members. It stays unmarked in the type name test and is exposed in the registration
// test, so both ways of naming a derived class are covered.
struct Spotlight : Lamp {};

// C++ types as the surface names them, once the host types are exposed.
TEST(LuaSurfaceTypes, CppTypesBecomeScriptTypeNames) {
  // LuaTypeOf is given no surface, so a host type gets its script name only in NameOf, from the
  // marks made here.
  LuaSurface surface;
  surface.MarkType<engine::Object>("Object", engine::LuaSurfaceTable::Kind::Type);
  surface.MarkType<Lamp>("Lamp", engine::LuaSurfaceTable::Kind::Type);
  surface.MarkType<Note>("Note", engine::LuaSurfaceTable::Kind::Record);
  // Const and references drop out of the name. A pointer or shared_ptr may be null and so gets a
  // '?', but as a vector element it loses it: Lamp* is "Lamp?", a vector of them "Lamp[]".
  const std::pair<engine::LuaTypeName, std::string> cases[] = {
      {LuaTypeOf<bool>(), "boolean"},
      {LuaTypeOf<std::int64_t>(), "integer"},
      {LuaTypeOf<const int&>(), "integer"},
      {LuaTypeOf<float>(), "number"},
      {LuaTypeOf<const std::string&>(), "string"},
      {LuaTypeOf<std::optional<std::string>>(), "string?"},
      {LuaTypeOf<std::vector<int>>(), "integer[]"},
      {LuaTypeOf<engine::Vec3>(), "Vec3"},
      {LuaTypeOf<Lamp*>(), "Lamp?"},
      {LuaTypeOf<Spotlight*>(), "Lamp?"},  // not exposed: named by its nearest exposed base
      {LuaTypeOf<std::vector<Lamp*>>(), "Lamp[]"},
      {LuaTypeOf<std::shared_ptr<Note>>(), "Note?"},
      {LuaTypeOf<engine::LuaRef>(), "any"},
      {LuaTypeOf<std::function<void()>>(), "function"},
  };
  for (const auto& [type, name] : cases) EXPECT_EQ(surface.NameOf(type), name);
}

TEST(LuaSurfaceTypes, SignatureTextsParse) {
  // The comma inside fun(...) must not split the list, so this has two parameters, not three. The
  // '?' is taken off the name and kept as the optional flag, whether it follows a parameter name
  // (cb?) or a result type (Wait?).
  engine::LuaSignature s = engine::ParseLuaSig(
      "(urls: string|string[], cb?: fun(a: integer, b: string)) -> boolean, Wait?");
  ASSERT_EQ(s.params.size(), 2u);
  EXPECT_EQ(s.params[0].name, "urls");
  EXPECT_EQ(s.params[0].type.name, "string|string[]");
  EXPECT_EQ(s.params[1].name, "cb");
  EXPECT_TRUE(s.params[1].type.optional);
  EXPECT_EQ(s.params[1].type.name, "fun(a: integer, b: string)");
  ASSERT_EQ(s.results.size(), 2u);
  EXPECT_EQ(s.results[1].name, "Wait");
  EXPECT_TRUE(s.results[1].optional);
  EXPECT_TRUE(engine::ParseLuaSig("()").params.empty());
}

class LuaSurfaces : public LuaTest {};

// What the builders add is what the surface lists, with the types of the C++ signatures, and
// the annotations say the same to an editor.
TEST_F(LuaSurfaces, RegistrationsDescribeWhatTheyAdd) {
  // With a getter and no setter, the property is listed as read-only.
  env->ExposeType<engine::Object>("Object").Property("name",
                                                     [](engine::Object* o) { return o->name(); });
  // The leading Lamp* is the receiver and is not listed; the other parameters have no names in
  // C++, so they become arg1, arg2. Raw takes the lua_State itself, which says nothing about its
  // arguments, so the LuaSig text supplies them.
  env->ExposeType<Lamp>("Lamp")
      .Property(
          "on", [](Lamp* l) { return l->on; }, [](Lamp* l, bool v) { l->on = v; })
      .Method("Blink", [](Lamp*, int times, float gap) { return times > 0 && gap > 0; })
      .Method(
          "Raw", [](lua_State*) { return 0; }, LuaSig("(what?: string) -> integer"))
      .Function("Find", [](std::string) -> Lamp* { return nullptr; });
  env->ExposeType<Spotlight>("Spotlight");
  env->ExposeRecord<Note>("Note").Field("text", &Note::text).Function("New", [] {
    return std::make_shared<Note>();
  });
  env->Expose("Config").Value("Limit", std::int64_t{3});
  env->SetFunction("Tools.Twice", [](double x) { return x * 2; });

  const std::string text = env->surface().Text();
  // The '\n' after "boolean" pins the line's end, so a "(read-only)" after Lamp.on would fail.
  // WaitSeconds is not registered in this test and must already be on the surface.
  for (const char* line :
       {"class Lamp : Object", "class Spotlight : Lamp", "  field Lamp.on: boolean\n",
        "  field Object.name: string (read-only)",
        "  method Lamp:Blink(arg1: integer, arg2: number) -> boolean",
        "  method Lamp:Raw(what?: string) -> integer",
        "  function Lamp.Find(arg1: string) -> Lamp?", "record Note", "  field Note.text: string\n",
        "  function Note.New() -> Note?", "  value Config.Limit: integer",
        "  function Tools.Twice(arg1: number) -> number",
        "  function WaitSeconds(seconds: number) -> Wait"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  }

  const std::string lua = env->surface().Annotations();
  for (const char* line :
       {"---@class Spotlight : Lamp\n", "---@field on boolean\n",
        "---@param what? string\n---@return integer\nfunction Lamp:Raw(what) end",
        "---@param arg1 integer\n---@param arg2 number\n---@return boolean\n"
        "function Lamp:Blink(arg1, arg2) end",
        "Tools = {}\n", "function Tools.Twice(arg1) end"}) {
    EXPECT_NE(lua.find(line), std::string::npos) << line;
  }
  // The annotations are Lua an editor (and this interpreter) reads.
  engine::LuaEnv scratch("annotations");
  // This environment has none of the registrations above, so "function Tools.Twice" loads only if
  // the text creates the Tools table before it.
  engine::LuaResult loaded = scratch.Run(lua, "=mossbay_api.lua");
  EXPECT_TRUE(loaded.ok) << loaded.error;
}

}  // namespace
