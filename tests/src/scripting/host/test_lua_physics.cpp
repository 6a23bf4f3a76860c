/*
 * A Lua component is driven by real 2D and 3D physics steps, and the script itself reports which
 * callbacks reached it. One object carries both kinds of body and collider, the script adds a word
 * to its log at each call, and the test reads that log through a Lua global after the last frame.
 * The order of the log is part of the check, so the landing, the trigger pass and the loss of the
 * ground run one after another.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/physics2d/collider2d.h"
#include "engine/physics2d/physics2d.h"
#include "engine/physics2d/rigidbody2d.h"
#include "engine/physics3d/collider.h"
#include "engine/physics3d/physics3d.h"
#include "engine/physics3d/rigidbody.h"
#include "src/scripting/host/lua_behaviour.h"
#include "src/scripting/host/lua_manager.h"
#include "tests/src/scripting/host/host_fixture.h"

namespace mossbay {
namespace {

constexpr const char* kDoc = R"({"objects": [{"id": 1, "name": "Faller", "components": [
    {"id": 2, "type": "LuaBehaviour", "fields": {"luaScript": {"asset": "Faller"}}}]}]})";

// Counts the physics calls that reach it, and keeps the last collision's contact count.
constexpr const char* kFaller = R"(
local C = {}
C.__index = C
function C.New() return setmetatable({log = {}}, C) end
local function note(self, what) self.log[#self.log + 1] = what end
function C:OnCollisionEnter2D(c) note(self, 'enter2d'); self.contacts = #c.contacts end
function C:OnCollisionExit2D(c) note(self, 'exit2d') end
function C:OnTriggerEnter(other) note(self, 'trigger'); self.zone = other end
function C:OnTriggerExit(other) note(self, 'untrigger') end
return C
)";

using LuaPhysics = hosttest::HostTest;

// Real contacts and triggers reach a Lua behaviour's functions through its forwarders: a 2D
// landing (enter, then exit once the ground is gone) and a 3D pass through a trigger.
TEST_F(LuaPhysics, ContactsAndTriggersReachTheScript) {
  engine::RegisterPhysics2DTypes();
  engine::RegisterPhysics3DTypes();
  engine::SceneObject* faller = Build(kDoc, {{"Faller", kFaller}});
  ASSERT_TRUE(faller);
  faller->transform()->SetPosition({0, 1, 0});
  faller->AddComponent<engine::BoxCollider2D>();
  faller->AddComponent<engine::Rigidbody2D>();
  faller->AddComponent<engine::SphereCollider>()->radius = 0.2f;
  auto* body3 = faller->AddComponent<engine::Rigidbody>();
  // Without gravity the 3D body stays out of the first 60 frames, which belong to the 2D fall; it
  // moves once it is given a velocity.
  body3->useGravity = false;
  auto* ground = engine::SceneObject::Create("Ground");
  ground->transform()->SetPosition({0, -0.5f, 0});
  // A height of 1 centred at y = -0.5 puts the ground's top at y = 0, below the start at y = 1.
  ground->AddComponent<engine::BoxCollider2D>()->size = {10, 1};
  auto* zone = engine::SceneObject::Create("Zone");
  zone->transform()->SetPosition({0, 1, 2});
  zone->AddComponent<engine::BoxCollider>()->isTrigger = true;

  Frames(60, 0.02f);
  // 60 frames of 0.02 s are 1.2 s, so 4 units per second carry the body 4.8 along z, into the zone
  // centred at z = 2 and out again.
  body3->SetVelocity({0, 0, 4});
  Frames(60, 0.02f);
  ground->SetActive(false);
  Frames(2, 0.02f);

  auto env = LuaManager::Instance()->GetLuaEnv();
  env->SetGlobal("probe", faller->GetComponent<LuaBehaviour>()->GetTable());
  engine::LuaResult log = env->Run("return table.concat(probe.log, ','), probe.contacts", "=t");
  ASSERT_TRUE(log.ok) << log.error;
  EXPECT_EQ(Str(log.values.at(0)), "enter2d,trigger,untrigger,exit2d");
  EXPECT_EQ(Int(log.values.at(1)), 2);
}

}  // namespace
}  // namespace mossbay
