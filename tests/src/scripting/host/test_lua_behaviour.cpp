/*
 * Builds small scene documents whose objects carry script components, then checks what reached Lua
 * and what came back. Most tests pass a document to Build, fetch the component by object name and
 * read its script instance through GetTable. Where a check is easier in Lua, the instance is
 * stored as the global "probe" and a short chunk queries it. That global has to be set in the
 * environment that owns the instance: LuaManager's for LuaBehaviour, LuaManagerMain's for
 * LuaBehaviourMain. Physics events are raised by calling the forwarder components directly, so no
 * physics simulation is involved.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "src/content/bundles/resources_manager.h"
#include "src/scripting/host/lua_behaviour.h"
#include "src/scripting/host/lua_behaviour_main.h"
#include "src/scripting/host/lua_behaviour_messages.h"
#include "src/scripting/host/lua_manager.h"
#include "src/scripting/host/lua_manager_main.h"
#include "tests/src/scripting/host/host_fixture.h"

namespace mossbay {
namespace {

// One object under a root, carrying a LuaBehaviour (or `type`) with the script asset `script`.
std::string Doc(const std::string& name, const std::string& script,
                const std::string& type = "LuaBehaviour") {
  // The arguments are pasted into the JSON unescaped, so they must hold no quotes or backslashes.
  // The ids are the same in each document, and tests build several such documents side by side.
  return R"({"objects": [{"id": 1, "name": "Root"}, {"id": 2, "name": ")" + name +
         R"(", "parent": 1, "components": [{"id": 3, "type": ")" + type +
         R"(", "fields": {"luaScript": {"asset": ")" + script + R"("}}}]}]})";
}

// The functions live on C and are reached through __index, so binding has to look past the
// instance's own fields, which start as just `calls`. OnDestroy counts in _G because the test
// reads the result after the object is gone. OnTriggerStay2D is the one physics function, so a
// single forwarder is due.
constexpr const char* kCounter = R"(
local C = {}
C.__index = C
function C.New() return setmetatable({calls = {}}, C) end
local function note(self, what) self.calls[#self.calls + 1] = what end
function C:Awake() note(self, 'Awake') end
function C:OnEnable() note(self, 'OnEnable') end
function C:OnDisable() note(self, 'OnDisable') end
function C:Start() note(self, 'Start') end
function C:OnTriggerStay2D(other) self.stayed = other end
function C:OnDestroy() _G.destroyed = (_G.destroyed or 0) + 1 end
return C
)";

using LuaBehaviours = hosttest::HostTest;

// Inherited lifecycle functions are found and called in order; only the matching forwarder is
// added, and it passes the other collider.
TEST_F(LuaBehaviours, LifecycleAndForwardersFollowTheInstance) {
  engine::SceneObject* root = Build(Doc("Counter", "Counter"), {{"Counter", kCounter}});
  ASSERT_TRUE(root);
  engine::SceneObject* o = engine::SceneObject::Find("Counter");
  auto* b = o->GetComponent<LuaBehaviour>();
  Frames(1);
  auto env = LuaManager::Instance()->GetLuaEnv();
  env->SetGlobal("probe", b->GetTable());
  // Joining the list into one string checks order, missing calls and surplus calls in one
  // comparison.
  engine::LuaResult calls = env->Run("return table.concat(probe.calls, ',')", "=test");
  ASSERT_TRUE(calls.ok) << calls.error;
  EXPECT_EQ(Str(calls.values.at(0)), "Awake,OnEnable,Start");

  // Asking for the base class counts forwarders of whatever kind, so 1 also rules out an extra one
  // beside the 2D trigger forwarder.
  EXPECT_EQ(o->GetComponents<LuaBehaviourMessageBase>().size(), 1u);
  auto* trigger = o->GetComponent<LuaTriggerBehaviour2D>();
  ASSERT_TRUE(trigger);
  trigger->OnTriggerEnter2D(root->transform());  // not defined: nothing happens
  trigger->OnTriggerStay2D(root->transform());
  // The transform went into Lua as `other` and was stored on the instance; reading it back as the
  // same pointer shows that the object's identity survives the trip.
  EXPECT_EQ(Obj(b->GetTable().Get("stayed")), root->transform());

  engine::Destroy(o);
  Frames(1);
  EXPECT_EQ(Int(env->GetGlobal("destroyed")), 1);
}

// Disposing the environment under a bound component leaves every later call a no-op.
TEST_F(LuaBehaviours, DisposeUnderABoundComponentLeavesNoDanglingCalls) {
  engine::SceneObject* root = Build(Doc("Counter", "Counter"), {{"Counter", kCounter}});
  ASSERT_TRUE(root);
  engine::SceneObject* o = engine::SceneObject::Find("Counter");
  auto* b = o->GetComponent<LuaBehaviour>();
  // Both component pointers and the environment handle are taken before Dispose. The manager gives
  // up its own handle there, so alive() can be asked afterwards only through this one.
  auto* trigger = o->GetComponent<LuaTriggerBehaviour2D>();
  auto env = LuaManager::Instance()->GetLuaEnv();
  LuaManager::Instance()->Dispose();
  EXPECT_FALSE(env->alive());
  EXPECT_FALSE(b->GetTable().valid());

  // OnTriggerStay2D and Awake are functions the script does define, so silence from these calls
  // comes from the disposed environment and not from a missing function. Deactivating, running
  // frames and destroying then cover the calls the engine itself makes.
  trigger->OnTriggerStay2D(root->transform());
  b->OnFocus(true);
  b->ApplicationDidEnterBackground();
  b->AnimationCallback("Awake");
  o->SetActive(false);
  Frames(2);
  engine::Destroy(root);
  Frames(1);
  // "failed on" is the part common to the engine's failure lines, such as "OnCreate failed on" and
  // "OnStart failed on", so one check covers all of those hooks.
  EXPECT_FALSE(Logged("failed on")) << "no hook saw a failure";
}

// A class script that does not compile, a failing New and a raising lifecycle function are
// logged by the engine with the object's name; the other objects go on.
TEST_F(LuaBehaviours, ScriptFailuresAreLoggedAndTheAppGoesOn) {
  // Each failing script stops at a later step: Broken does not compile, BadNew raises inside New,
  // NoTable returns 5 instead of a table, and BadStart yields a proper instance that raises only
  // in Start. The first three therefore fail in OnCreate and the fourth in OnStart. Counter is the
  // healthy control.
  const std::map<std::string, std::string> scripts = {
      {"Broken", "return {"},
      {"BadNew", "return {New = function() error('no instance') end}"},
      {"NoTable", "return {New = function() return 5 end}"},
      {"BadStart",
       "return {New = function() return {Start = function() error('start boom') end} end}"},
      {"Counter", kCounter}};
  for (const char* name : {"Broken", "BadNew", "NoTable", "BadStart", "Counter"})
    ASSERT_TRUE(Build(Doc(name, name), scripts));
  Frames(2);

  EXPECT_TRUE(Logged("OnCreate failed on \"Broken\""));
  EXPECT_TRUE(Logged("OnCreate failed on \"BadNew\""));
  EXPECT_TRUE(Logged("no instance"));
  EXPECT_TRUE(Logged("OnCreate failed on \"NoTable\""));
  // Two frames have run, so a count of exactly one also shows that a Start that raised is not
  // tried again.
  EXPECT_EQ(CountLogged("OnStart failed on \"BadStart\""), 1);
  EXPECT_TRUE(Logged("start boom"));
  // BadStart is left out because its New succeeded and its Start was bound and called.
  for (const char* name : {"Broken", "BadNew", "NoTable"}) {
    auto* b = engine::SceneObject::Find(name)->GetComponent<LuaBehaviour>();
    EXPECT_FALSE(b->binding().Start_.valid()) << name << " has no bound functions";
  }
  auto* good = engine::SceneObject::Find("Counter")->GetComponent<LuaBehaviour>();
  EXPECT_TRUE(good->GetTable().IsTable());
  EXPECT_TRUE(LuaManager::Instance()->GetLuaEnv()->alive());
}

// Every value kind of an injection reaches the private table and the instance; a scene record
// overwrites an own record of the same name, and "this" is the component.
TEST_F(LuaBehaviours, InjectionsFromADocumentReachTheScript) {
  // Objects and components share one id space: ref 2 is the object Target, ref 4 the
  // SceneInjections component on Holder. "names" gives no valueType, yet its string list must
  // still arrive. "shared" appears both here and on Holder, to show which record wins.
  const std::string doc = R"({"objects": [
    {"id": 1, "name": "Root"},
    {"id": 2, "name": "Target", "parent": 1},
    {"id": 3, "name": "Holder", "parent": 1, "components": [{"id": 4, "type": "SceneInjections",
      "fields": {"variables": [{"name": "shared", "valueType": 2, "strValue": "scene"}]}}]},
    {"id": 5, "name": "Scripted", "parent": 1, "components": [{"id": 6, "type": "LuaBehaviour",
      "fields": {"luaScript": {"asset": "Reader"}, "sceneInjections": {"ref": 4},
        "injections": [
          {"name": "speed", "valueType": 0, "floatValue": 2.5},
          {"name": "count", "valueType": 1, "intValue": 7},
          {"name": "label", "valueType": 2, "strValue": "hi", "remark": "note"},
          {"name": "offset", "valueType": 3, "vec2Value": [1, 2]},
          {"name": "pos", "valueType": 4, "vec3Value": [1, 2, 3]},
          {"name": "icon", "valueType": 5, "atlasValue": {"asset": "Atlas"}},
          {"name": "curve", "valueType": 6,
           "aniCurve": [{"time": 0, "value": 1, "inTangent": 0, "outTangent": 0}]},
          {"name": "target", "valueType": 7, "objValue": {"ref": 2}},
          {"name": "targets", "valueType": 8, "listObjValue": [{"ref": 2}, {"ref": 4}]},
          {"name": "names", "listStrValue": ["a", "b"]},
          {"name": "shared", "valueType": 2, "strValue": "own"}]}}]}]})";
  // Awake reads the records as bare names, which is the private table's route; the checks below
  // read them as fields of the instance, which is the other route.
  const char* reader = R"(return {New = function() return {Awake = function(self)
      self.fromEnv = label.strValue .. speed.floatValue .. shared.strValue
      self.envThis = this
    end} end})";
  ASSERT_TRUE(Build(doc, {{"Reader", reader}, {"Atlas", "atlas"}}));
  // No frame is run before the checks, so the injections must be in place before Awake, and Awake
  // must have run by the time Build returns.
  auto* b = engine::SceneObject::Find("Scripted")->GetComponent<LuaBehaviour>();
  engine::LuaRef t = b->GetTable();
  ASSERT_TRUE(t.IsTable());
  auto env = LuaManager::Instance()->GetLuaEnv();
  env->SetGlobal("probe", t);
  // For ("speed", "floatValue") this runs "return probe.speed.floatValue". An error or an empty
  // result gives a default LuaValue, so values[0] is not read from an empty list.
  auto field = [&](const char* name, const char* member) {
    engine::LuaResult r = env->Run(std::string("return probe.") + name + "." + member, "=field");
    return r.ok && !r.values.empty() ? r.values[0] : engine::LuaValue();
  };
  // Lua turns the number into text when joining: "hi", 2.5 and the scene's "scene" give
  // "hi2.5scene". Had the component's own record won, it would end in "own".
  EXPECT_EQ(Str(t.Get("fromEnv")), "hi2.5scene");
  EXPECT_EQ(Obj(t.Get("this")), b);
  EXPECT_EQ(Obj(t.Get("envThis")), b);
  EXPECT_EQ(Num(field("speed", "floatValue")), 2.5);
  EXPECT_EQ(Int(field("count", "intValue")), 7);
  EXPECT_EQ(Int(field("count", "valueType")), 1);
  EXPECT_EQ(Str(field("label", "remark")), "note");
  EXPECT_EQ(Str(field("shared", "strValue")), "scene");
  engine::SceneObject* target = engine::SceneObject::Find("Target");
  EXPECT_EQ(Obj(field("target", "objValue")), target);

  // Lua lists count from 1, so aniCurve[1] is the first key and listStrValue[2] is "b". The target
  // reached through two different records must compare equal, and an object field left unset must
  // read as nil.
  engine::LuaResult r = env->Run(R"(return probe.offset.vec2Value.y, probe.pos.vec3Value.z,
      probe.curve.aniCurve[1].value, probe.targets.listObjValue[1] == probe.target.objValue,
      #probe.targets.listObjValue, probe.names.listStrValue[2],
      tostring(probe.icon.atlasValue), probe.speed.objValue == nil)",
                                 "=test");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(Num(r.values.at(0)), 2.0);
  EXPECT_EQ(Num(r.values.at(1)), 3.0);
  EXPECT_EQ(Num(r.values.at(2)), 1.0);
  EXPECT_TRUE(True(r.values.at(3)));
  EXPECT_EQ(Int(r.values.at(4)), 2);
  EXPECT_EQ(Str(r.values.at(5)), "b");
  EXPECT_NE(Str(r.values.at(6)).find("Atlas"), std::string::npos);
  EXPECT_TRUE(True(r.values.at(7)));
}

// Injections are shared, not copied: the private table and the instance hold the component's
// own record, and two components that refer to one scene list see the same scene record.
TEST_F(LuaBehaviours, InjectionRecordsAreSharedNotCopied) {
  // The score starts at 1 and each of the two Awake calls adds 1, giving 3; with copies the
  // holder's record would stay at 1. B has no "own" record, so its sameInEnv would compare nil
  // with nil, and only A's is checked.
  const std::string doc = R"({"objects": [
    {"id": 1, "name": "Holder", "components": [{"id": 2, "type": "SceneInjections",
      "fields": {"variables": [{"name": "score", "valueType": 1, "intValue": 1}]}}]},
    {"id": 3, "name": "A", "components": [{"id": 4, "type": "LuaBehaviour",
      "fields": {"luaScript": {"asset": "S"}, "sceneInjections": {"ref": 2},
                 "injections": [{"name": "own", "valueType": 2, "strValue": "a"}]}}]},
    {"id": 5, "name": "B", "components": [{"id": 6, "type": "LuaBehaviour",
      "fields": {"luaScript": {"asset": "S"}, "sceneInjections": {"ref": 2}}}]}]})";
  const char* script = R"(return {New = function() return {Awake = function(self)
      self.sameInEnv = own == self.own
      score.intValue = score.intValue + 1
    end} end})";
  ASSERT_TRUE(Build(doc, {{"S", script}}));
  auto* a = engine::SceneObject::Find("A")->GetComponent<LuaBehaviour>();
  auto* holder = engine::SceneObject::Find("Holder")->GetComponent<SceneInjections>();
  EXPECT_EQ(holder->variables.at(0)->intValue, 3) << "both scripts changed the one record";
  EXPECT_TRUE(True(a->GetTable().Get("sameInEnv")));

  // The host writes after Awake has run and nothing is injected again, so Lua can see the new text
  // only through the shared record.
  a->injections.at(0)->strValue = "changed by the host";
  auto env = LuaManager::Instance()->GetLuaEnv();
  env->SetGlobal("probe", a->GetTable());
  engine::LuaResult r = env->Run("return probe.own.strValue", "=test");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(Str(r.values.at(0)), "changed by the host");
}

// The main-app component gets no enable, disable or physics calls even when defined.
TEST_F(LuaBehaviours, MainAppComponentGetsNoEnableOrPhysics) {
  // The script is the same kCounter, which defines OnEnable, OnDisable and OnTriggerStay2D, so
  // their absence below is down to the component type.
  ASSERT_TRUE(Build(Doc("Main", "Counter", "LuaBehaviourMain"), {{"Counter", kCounter}}));
  Frames(1);
  engine::SceneObject* o = engine::SceneObject::Find("Main");
  auto* b = o->GetComponent<LuaBehaviourMain>();
  EXPECT_TRUE(o->GetComponents<LuaBehaviourMessageBase>().empty());
  // Done before the calls are read, so a forwarded OnDisable would show up in the list.
  o->SetActive(false);
  auto env = LuaManagerMain::Instance()->GetLuaEnv();
  env->SetGlobal("probe", b->GetTable());
  engine::LuaResult calls = env->Run("return table.concat(probe.calls, ',')", "=test");
  ASSERT_TRUE(calls.ok) << calls.error;
  EXPECT_EQ(Str(calls.values.at(0)), "Awake,Start");
}

// SetScript starts a script chosen at run time once: Awake and Start at once, never a second
// Start from the engine; a second call and a missing asset are refused with their lines.
TEST_F(LuaBehaviours, SetScriptStartsOnceAndRefusesTheRest) {
  Ship("mainapp", {{"Assets/MainApp/Empty.lua.txt", ""}}, "Assets/MainApp");
  Ship("abc", {{"Assets/Game/abc/Scripts/Counter.lua.txt", kCounter}}, "Assets/Game/abc");
  Launch("abc");
  // SetScript is given a path relative to the game's folder: "Scripts/Counter.lua.txt" stands for
  // the shipped "Assets/Game/abc/Scripts/Counter.lua.txt". The folder name must therefore be set
  // first.
  ResourcesManager::SetGameFolderName("abc");
  auto env = LuaManager::Instance()->GetLuaEnv();

  engine::SceneObject* o = engine::SceneObject::Create("Manual");
  auto* b = o->AddComponent<LuaBehaviour>();
  b->SetScript("Scripts/Counter.lua.txt");
  EXPECT_TRUE(b->isManualSetScript);
  // These frames give the engine its chance to call Start; a second call would make the list
  // "Awake,Start,Start".
  Frames(2);
  env->SetGlobal("probe", b->GetTable());
  engine::LuaResult calls = env->Run("return table.concat(probe.calls, ',')", "=test");
  ASSERT_TRUE(calls.ok) << calls.error;
  // OnEnable is absent although kCounter defines it; the same script loaded from a document gives
  // "Awake,OnEnable,Start".
  EXPECT_EQ(Str(calls.values.at(0)), "Awake,Start");

  b->SetScript("Scripts/Counter.lua.txt");
  EXPECT_EQ(CountLogged("the script was setup!Don't set again"), 1);
  env->SetGlobal("after", b->GetTable());
  // Tables compare by identity here, so a rebuilt instance would fail the first check even with
  // equal contents. The length stays 2, for the one Awake and the one Start.
  engine::LuaResult same = env->Run("return after == probe, #probe.calls", "=test");
  ASSERT_TRUE(same.ok) << same.error;
  EXPECT_TRUE(True(same.values.at(0))) << "the running instance stays";
  EXPECT_EQ(Int(same.values.at(1)), 2);

  auto* missing = engine::SceneObject::Create("Missing")->AddComponent<LuaBehaviour>();
  missing->SetScript("Scripts/Nothing.lua.txt");
  EXPECT_EQ(CountLogged("your script path is error!please check filepath!"), 1);
  EXPECT_FALSE(missing->isManualSetScript);
  EXPECT_FALSE(missing->GetTable().valid());
  // The component without a script also has to get through a frame.
  Frames(1);
}

// Each physics function of a class script adds exactly its forwarder, which passes the
// instance and the other collider (triggers) or the collision as a table.
TEST_F(LuaBehaviours, EachPhysicsFunctionGetsItsForwarder) {
  using Raise = std::function<void(engine::SceneObject*, engine::Component*)>;
  // `raise` delivers the event to the forwarder expected for `function`; `collision` selects the
  // check, since a collision arrives as a table and a trigger as the other component itself.
  struct Case {
    const char* function;
    Raise raise;
    bool collision;
  };
  // The non-zero values are the ones checked from Lua: 2 as relativeVelocity.y and 1 as the first
  // contact's point.x.
  auto collision = [](engine::Component* other) {
    engine::Collision c;
    c.collider = engine::Ref<engine::Component>(other);
    c.relativeVelocity = {0, 2, 0};
    c.contacts.push_back({{1, 0, 0}, {0, 1, 0}});
    return c;
  };
  // One function is tried for each of six forwarder types. Collision stay has forwarders of its
  // own, apart from enter and exit, whereas the 2D trigger forwarder also takes stay.
  const Case cases[] = {
      {"OnTriggerEnter",
       [](auto* o, auto* x) { o->template GetComponent<LuaTriggerBehaviour>()->OnTriggerEnter(x); },
       false},
      {"OnTriggerExit2D",
       [](auto* o, auto* x) {
         o->template GetComponent<LuaTriggerBehaviour2D>()->OnTriggerExit2D(x);
       },
       false},
      {"OnCollisionEnter",
       [&](auto* o, auto* x) {
         o->template GetComponent<LuaCollisionBehaviour>()->OnCollisionEnter(collision(x));
       },
       true},
      {"OnCollisionExit2D",
       [&](auto* o, auto* x) {
         o->template GetComponent<LuaCollisionBehaviour2D>()->OnCollisionExit2D(collision(x));
       },
       true},
      {"OnCollisionStay",
       [&](auto* o, auto* x) {
         o->template GetComponent<LuaCollisionStayBehaviour>()->OnCollisionStay(collision(x));
       },
       true},
      {"OnCollisionStay2D",
       [&](auto* o, auto* x) {
         o->template GetComponent<LuaCollisionStayBehaviour2D>()->OnCollisionStay2D(collision(x));
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    // `me` is set on the instance and not on C, so hit.self.me proves that the instance was passed
    // as self. The result goes through _G so that chunks run outside the script's private table
    // can read it.
    const std::string script = std::string("local C = {} C.__index = C\n") +
                               "function C.New() return setmetatable({me = true}, C) end\n" +
                               "function C:" + c.function +
                               "(x) _G.hit = {self = self, arg = x} end\n" + "return C";
    const std::string name = std::string("Obj") + c.function;
    engine::SceneObject* root = Build(Doc(name, name), {{name, script}});
    ASSERT_TRUE(root);
    engine::SceneObject* o = engine::SceneObject::Find(name);
    EXPECT_EQ(o->GetComponents<LuaBehaviourMessageBase>().size(), 1u);
    c.raise(o, root->transform());
    auto env = LuaManager::Instance()->GetLuaEnv();
    // The trigger check returns the constants 2 and 1 in the last two places, so the same four
    // expectations serve both kinds.
    const std::string check =
        c.collision ? "return hit.self.me, hit.arg.collider == other, hit.arg.relativeVelocity.y,"
                      " hit.arg.contacts[1].point.x"
                    : "return hit.self.me, hit.arg == other, 2, 1";
    env->SetGlobal("other", engine::Ref<engine::Object>(root->transform()));
    engine::LuaResult r = env->Run(check, "=check");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(True(r.values.at(0)));
    EXPECT_TRUE(True(r.values.at(1)));
    EXPECT_EQ(Num(r.values.at(2)), 2.0);
    EXPECT_EQ(Num(r.values.at(3)), 1.0);
    // Without this reset, a case whose forwarder did nothing could pass on the hit left by the
    // case before.
    env->Run("hit = nil", "=reset");
    engine::Destroy(root);
    Frames(1);
  }
}

}  // namespace
}  // namespace mossbay
