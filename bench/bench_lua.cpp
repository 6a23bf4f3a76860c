// The two crossings a frame makes most, with the environment's limits on (counted allocator with
// its memory limit, call time budget, method self checks): the updater's per-frame hook calling
// the "Update" global against a bare lua_pcall of the same function in the same environment, and a
// script calling a method of an exposed object against a bare lua_CFunction in a plain table and
// against a userdata method checked with luaL_checkudata. Also the cost of the time budget on a
// tight Lua loop against the same loop in an environment without one.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/lua/lua_env.h"
#include "ratio_reporter.h"
#include "src/scripting/host/lua_updater.h"

namespace {

constexpr const char* kUpdate = "n = 0\nfunction Update(dt, udt) n = n + 1 end\n";
constexpr int kCallsPerLoop = 1000;

struct Counter : engine::Behaviour {
  int hits = 0;
};

// The updater's per-frame hook itself.
void BM_HostCallsUpdate(benchmark::State& state) {
  engine::Log::SetStderrSink(false);
  engine::Engine::Init();
  {
    engine::LuaEnv env;
    env.Run(kUpdate, "=bench");
    auto* updater = engine::SceneObject::Create("lua")->AddComponent<mossbay::LuaUpdater>();
    updater->OnInit(env);
    for (auto _ : state) updater->OnUpdate();
    if (std::get<std::int64_t>(env.GetGlobal("n")) != state.iterations())
      state.SkipWithError("Update was not called every time");
    updater->OnDispose();
  }
  engine::Engine::Shutdown();
}
BENCHMARK(BM_HostCallsUpdate);

// The same arguments from the same clock, pushed straight onto the stack.
void BM_BarePcallUpdate(benchmark::State& state) {
  engine::Log::SetStderrSink(false);
  engine::Engine::Init();
  {
    engine::LuaEnv env;
    env.Run(kUpdate, "=bench");
    lua_State* L = env.state();
    lua_getglobal(L, "Update");
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : state) {
      lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
      lua_pushnumber(L, engine::Time::DeltaTime());
      lua_pushnumber(L, engine::Time::UnscaledDeltaTime());
      if (lua_pcall(L, 2, 0, 0) != LUA_OK) lua_pop(L, 1);
    }
    luaL_unref(L, LUA_REGISTRYINDEX, ref);
  }
  engine::Engine::Shutdown();
}
BENCHMARK(BM_BarePcallUpdate);

// Per call: a Lua loop of kCallsPerLoop calls, timed as a whole.
void BM_ScriptCallsMethod(benchmark::State& state) {
  engine::Log::SetStderrSink(false);
  engine::Engine::Init();
  {
    auto* counter = engine::SceneObject::Create("counter")->AddComponent<Counter>();
    engine::LuaEnv env;
    env.ExposeType<Counter>("Counter").Method("Hit", [](Counter* c, int by) {
      c->hits += by;
      return c->hits;
    });
    env.SetGlobal("counter", engine::Ref<engine::Object>(counter));
    env.Run("function Loop(k) local c = counter for i = 1, k do c:Hit(1) end end", "=bench");
    engine::LuaFunction loop = env.GetFunction("Loop");
    for (auto _ : state) loop.Call(kCallsPerLoop);
    state.SetItemsProcessed(state.iterations() * kCallsPerLoop);
  }
  engine::Engine::Shutdown();
}
BENCHMARK(BM_ScriptCallsMethod);

int bareHits = 0;
int BareHit(lua_State* L) {
  bareHits += static_cast<int>(luaL_checkinteger(L, 2));
  lua_pushinteger(L, bareHits);
  return 1;
}

void BM_ScriptCallsBareFunction(benchmark::State& state) {
  engine::LuaEnv env;
  lua_State* L = env.state();
  // The same call shape: a method on a value, one integer in and one out.
  lua_newtable(L);
  lua_pushcfunction(L, BareHit);
  lua_setfield(L, -2, "Hit");
  lua_setglobal(L, "counter");
  env.Run("function Loop(k) local c = counter for i = 1, k do c:Hit(1) end end", "=bench");
  engine::LuaFunction loop = env.GetFunction("Loop");
  for (auto _ : state) loop.Call(kCallsPerLoop);
  state.SetItemsProcessed(state.iterations() * kCallsPerLoop);
}
BENCHMARK(BM_ScriptCallsBareFunction);

// The least a typed binding does: a userdata with a metatable whose __index is the method
// table, the method checking its self with luaL_checkudata.
struct BareCounter {
  int hits = 0;
};
int CheckedHit(lua_State* L) {
  auto* c = static_cast<BareCounter*>(luaL_checkudata(L, 1, "bench.Counter"));
  c->hits += static_cast<int>(luaL_checkinteger(L, 2));
  lua_pushinteger(L, c->hits);
  return 1;
}

void BM_ScriptCallsCheckedUserdata(benchmark::State& state) {
  engine::LuaEnv env;
  lua_State* L = env.state();
  new (lua_newuserdatauv(L, sizeof(BareCounter), 0)) BareCounter{};
  luaL_newmetatable(L, "bench.Counter");
  lua_newtable(L);
  lua_pushcfunction(L, CheckedHit);
  lua_setfield(L, -2, "Hit");
  lua_setfield(L, -2, "__index");
  lua_setmetatable(L, -2);
  lua_setglobal(L, "counter");
  env.Run("function Loop(k) local c = counter for i = 1, k do c:Hit(1) end end", "=bench");
  engine::LuaFunction loop = env.GetFunction("Loop");
  for (auto _ : state) loop.Call(kCallsPerLoop);
  state.SetItemsProcessed(state.iterations() * kCallsPerLoop);
}
BENCHMARK(BM_ScriptCallsCheckedUserdata);

// One host call of a Lua loop of kLoopSteps additions.
constexpr int kLoopSteps = 1000000;
constexpr const char* kSpin =
    "function Spin(n) local x = 0 for i = 1, n do x = x + i % 7 end return x end";

void SpinIn(benchmark::State& state, const engine::LuaLimits& limits) {
  const engine::LuaLimits saved = engine::LuaEnv::DefaultLimits();
  engine::LuaEnv::SetDefaultLimits(limits);
  engine::LuaEnv env;
  engine::LuaEnv::SetDefaultLimits(saved);
  env.Run(kSpin, "=bench");
  engine::LuaFunction spin = env.GetFunction("Spin");
  for (auto _ : state) {
    engine::LuaResult r = spin.Call(kLoopSteps);
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations() * kLoopSteps);
}

void BM_TightLoopWithBudget(benchmark::State& state) {
  SpinIn(state, engine::LuaLimits{});
}
BENCHMARK(BM_TightLoopWithBudget);

void BM_TightLoopWithoutBudget(benchmark::State& state) {
  engine::LuaLimits none;
  none.callBudgetMs = 0;
  SpinIn(state, none);
}
BENCHMARK(BM_TightLoopWithoutBudget);

}  // namespace

int main(int argc, char** argv) {
  // Interleaved repetitions by default, so that load from elsewhere falls on both sides; each
  // ratio compares the medians.
  std::vector<char*> args(argv, argv + argc);
  std::string reps = "--benchmark_repetitions=5", mix = "--benchmark_enable_random_interleaving";
  if (argc == 1 || (argc == 2 && std::string(argv[1]).starts_with("--benchmark_min_time"))) {
    args.push_back(reps.data());
    args.push_back(mix.data());
  }
  argc = static_cast<int>(args.size());
  argv = args.data();
  std::printf(
      "references: each runs in the same process, single-threaded, warm, in an environment "
      "with the default limits (%zu MiB, %d ms per call) unless noted;\n"
      "  bare lua_pcall: registry ref, the two frame times, lua_pcall without a message handler;\n"
      "  bare lua_CFunction: a plain table holding the C function, no self check;\n"
      "  checked userdata: __index is the method table, the method runs luaL_checkudata;\n"
      "  loop without budget: the same chunk in an environment with no call budget.\n",
      engine::LuaLimits{}.memoryBytes >> 20, engine::LuaLimits{}.callBudgetMs);
  return benchsupport::RunWithRatios(
      argc, argv,
      {{"BM_HostCallsUpdate", "BM_BarePcallUpdate", "host call of Update / bare lua_pcall", 1.1},
       {"BM_ScriptCallsMethod", "BM_ScriptCallsCheckedUserdata",
        "script method call / checked userdata method", 1.2},
       {"BM_ScriptCallsMethod", "BM_ScriptCallsBareFunction",
        "script method call / bare lua_CFunction", 0},
       {"BM_TightLoopWithBudget", "BM_TightLoopWithoutBudget",
        "tight loop with time budget / without", 1.1}});
}
