// An engine world with one Lua environment; checks that calls leave the Lua stack balanced.
#pragma once

#include <memory>
#include <string>

#include "engine/lua/lua_env.h"
#include "tests/support/engine_fixture.h"

namespace lua_testing {

class LuaTest : public testing_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    env = std::make_unique<engine::LuaEnv>("test");
  }
  void TearDown() override {
    if (env && env->alive()) {
      EXPECT_EQ(lua_gettop(env->state()), 1) << "unbalanced Lua stack (the handler stays)";
    }
    env.reset();
    EngineTest::TearDown();
  }

  // Runs `code` and answers its first result; fails the test on an error.
  engine::LuaValue Eval(const std::string& code) {
    engine::LuaResult r = env->Run(code, "=test");
    EXPECT_TRUE(r.ok) << code << "\n" << r.error << "\n" << r.traceback;
    return r.values.empty() ? engine::LuaValue{} : r.values[0];
  }
  bool EvalBool(const std::string& code) {
    engine::LuaValue v = Eval(code);
    return std::holds_alternative<bool>(v) && std::get<bool>(v);
  }

  std::unique_ptr<engine::LuaEnv> env;
};

}  // namespace lua_testing
