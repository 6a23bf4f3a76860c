// A Lua environment with the script API over a bridge test world; Run fails the test on a
// Lua error.
#pragma once

#include <memory>
#include <string>

#include "engine/lua/lua_env.h"
#include "src/scripting/api/script_api.h"
#include "tests/support/bridge_fixture.h"

namespace scriptapitest {

class ScriptTest : public testing_support::BridgeTest {
 public:
  void SetUp() override {
    BridgeTest::SetUp();
    lua = std::make_unique<engine::LuaEnv>("test");
    mossbay::InstallScriptApi(*lua);
  }
  void TearDown() override {
    lua.reset();
    BridgeTest::TearDown();
  }

  engine::LuaResult Run(const std::string& code) {
    engine::LuaResult r = lua->Run(code, "=test");
    EXPECT_TRUE(r.ok) << r.error << "\n" << r.traceback;
    return r;
  }
  engine::LuaValue Global(const std::string& name) { return lua->GetGlobal(name); }

  std::unique_ptr<engine::LuaEnv> lua;
};

}  // namespace scriptapitest
