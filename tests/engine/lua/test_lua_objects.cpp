#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "tests/engine/lua/lua_fixture.h"

namespace {

using lua_testing::LuaTest;

struct Lamp : engine::Behaviour {
  float brightness = 1;
  std::string label = "lamp";
  engine::Color tint{1, 0, 0, 1};
  int switches = 0;
  void Toggle() { ++switches; }
  int Switches() const { return switches; }
};

class LuaObjects : public LuaTest {
 public:
  void SetUp() override {
    LuaTest::SetUp();
    engine::Types::Register<Lamp>("Lamp")
        .Base<engine::Behaviour>()
        .Field("brightness", &Lamp::brightness)
        .Field("label", &Lamp::label)
        .Field("tint", &Lamp::tint);
    env->ExposeType<Lamp>("Game.Lamp")
        .Method("Toggle", &Lamp::Toggle)
        .Method("Switches", &Lamp::Switches)
        .Property("name", [](Lamp* l) { return l->name(); })
        .Function("Count", [] { return 1; });
    env->SetFunction("MakeLamp", [](std::string name) {
      auto* o = engine::SceneObject::Create(name);
      return o->AddComponent<Lamp>();
    });
    env->SetFunction("Switches", [](Lamp* l) { return l ? l->switches : -1; });
    lamp = engine::SceneObject::Create("desk")->AddComponent<Lamp>();
    env->SetGlobal("lamp", engine::Ref<engine::Object>(lamp));
  }
  Lamp* lamp = nullptr;
};

// Handles reach methods, properties and registry fields; values cross as tables.
TEST_F(LuaObjects, MembersOfExposedTypes) {
  EXPECT_TRUE(EvalBool("lamp:Toggle() lamp:Toggle() return lamp:Switches() == 2"));
  EXPECT_EQ(lamp->switches, 2);
  lamp->SetName("desk lamp");
  EXPECT_TRUE(EvalBool("return lamp.name == 'desk lamp'"));
  EXPECT_TRUE(
      EvalBool("return lamp.brightness == 1 and lamp.label == 'lamp' and lamp.tint.r == 1"));
  Eval("lamp.brightness = 0.5 lamp.label = 'reading' lamp.tint = {r = 0, g = 1, b = 0}");
  EXPECT_FLOAT_EQ(lamp->brightness, 0.5f);
  EXPECT_EQ(lamp->label, "reading");
  EXPECT_EQ(lamp->tint, (engine::Color{0, 1, 0, 1}));
  EXPECT_TRUE(EvalBool("return Game.Lamp.Count() == 1 and lamp.nothing == nil"));
  EXPECT_TRUE(EvalBool("return not pcall(function() lamp.nothing = 1 end)"));
  EXPECT_TRUE(EvalBool("return not pcall(function() lamp.brightness = 'bright' end)"));
  EXPECT_TRUE(EvalBool("return not pcall(lamp.Toggle)"));  // no object: '.' instead of ':'
}

// Two handles to one object are equal; a handle made in Lua comes back as the object.
TEST_F(LuaObjects, HandlesCompareByObject) {
  Eval("other = MakeLamp('hall')");
  EXPECT_TRUE(EvalBool("return lamp == lamp and lamp ~= other and Switches(other) == 0"));
  env->SetGlobal("again", engine::Ref<engine::Object>(lamp));
  EXPECT_TRUE(EvalBool("return again == lamp and rawequal(again, lamp) == false"));
  auto ref = std::get<engine::Ref<engine::Object>>(env->GetGlobal("other"));
  ASSERT_TRUE(ref.live());
  EXPECT_EQ(ref->name(), engine::RefCast<Lamp>(ref)->sceneObject()->name());
}

// Using a destroyed object raises a Lua error; IsNull is the script's null test.
TEST_F(LuaObjects, DestroyedObjectsRaiseErrors) {
  EXPECT_FALSE(EvalBool("return IsNull(lamp)"));
  EXPECT_TRUE(EvalBool("return IsNull(nil) and not IsNull(0) and not IsNull({})"));
  engine::DestroyNow(lamp->sceneObject());
  EXPECT_TRUE(EvalBool("return IsNull(lamp) and lamp ~= nil"));
  const char* uses[] = {"lamp:Toggle()", "return lamp.brightness", "lamp.brightness = 2",
                        "return Switches(lamp)", "return lamp.name"};
  for (const char* use : uses) {
    engine::LuaResult r = env->Run(use, "@use.lua");
    EXPECT_FALSE(r.ok) << use;
    EXPECT_NE(r.error.find("destroyed object"), std::string::npos) << use << ": " << r.error;
  }
  EXPECT_EQ(std::string(std::get<std::string>(Eval("return tostring(lamp)"))), "destroyed object");
  EXPECT_TRUE(EvalBool("return Switches(nil) == -1"));
}

// A handle kept by a script after its environment is gone is simply dropped with the state.
TEST_F(LuaObjects, HandlesOutliveNothing) {
  Eval("keep = {lamp, MakeLamp('x')}");
  env->Dispose();
  EXPECT_TRUE(engine::Ref<Lamp>(lamp).live());
  engine::DestroyNow(lamp->sceneObject());
}

struct BrightLamp : Lamp {};

// A handle's members follow the exposed types as they are now: a derived type's property
// shadows a base method of the same name, and members added after the handle was made reach it.
TEST_F(LuaObjects, MembersFollowLaterRegistrations) {
  auto* bright = engine::SceneObject::Create("bright")->AddComponent<BrightLamp>();
  env->SetGlobal("bright", engine::Ref<engine::Object>(bright));
  EXPECT_TRUE(EvalBool("bright:Toggle() return bright:Switches() == 1"));
  env->ExposeType<BrightLamp>("Game.BrightLamp").Property("Switches", [](BrightLamp* b) {
    return b->switches * 10;
  });
  EXPECT_TRUE(EvalBool("return bright.Switches == 10 and lamp:Switches() == 0"));
  env->ExposeType<Lamp>("Game.Lamp").Method("Dim", [](Lamp* l) { l->brightness /= 2; });
  Eval("lamp:Dim() bright:Dim()");
  EXPECT_FLOAT_EQ(lamp->brightness, 0.5f);
  EXPECT_FLOAT_EQ(bright->brightness, 0.5f);
}

}  // namespace
