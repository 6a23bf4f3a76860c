// What bounds a state: the counted allocator with its limit, and the time budget of a call.
//
// A call from the host costs only a few stores while it keeps within its budget: a watch thread
// notices a call that has been running too long and signals the main thread, whose handler arms
// a count hook on every state in a call and every coroutine they are resuming (lua_sethook is
// safe in a signal handler). The hook then ends the call with an error; it removes itself from
// any state it finds after the overrun call has returned.
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "engine/core/log.h"
#include "engine/lua/lua_core.h"

namespace engine::lua_detail {
namespace {

// Once a call overran, every instruction raises: a pcall in the script catches one error, and
// the next instruction of its caller raises again, up to the host.
constexpr int kArmedHookCount = 1;

std::atomic<pthread_t> g_callThread{};

int BudgetSignal() {
  return SIGRTMIN + 4;
}

// The global name of the function at level 0 (functions called from the host have no other),
// pushed; false when it has none.
bool PushGlobalName(lua_State* L, lua_Debug& ar) {
  if (!lua_getinfo(L, "f", &ar)) return false;
  const int fn = lua_gettop(L);
  lua_pushglobaltable(L);
  lua_pushnil(L);
  while (lua_next(L, fn + 1) != 0) {
    if (lua_type(L, -2) == LUA_TSTRING && lua_rawequal(L, -1, fn)) {
      lua_pop(L, 1);
      lua_replace(L, fn);
      lua_settop(L, fn);
      return true;
    }
    lua_pop(L, 1);
  }
  lua_settop(L, fn - 1);
  return false;
}

void BudgetHook(lua_State* L, lua_Debug*) {
  const std::uint64_t active = ActiveCall();
  if (active == 0 || g_calls.overrun.load(std::memory_order_relaxed) != active) {
    lua_sethook(L, nullptr, 0, 0);  // armed for a call that has ended
    return;
  }
  lua_Debug ar;
  const char* where = "?";
  int line = -1;
  const char* what = nullptr;
  int defined = 0;
  bool main = false;
  if (lua_getstack(L, 0, &ar) && lua_getinfo(L, "Sln", &ar)) {
    where = ar.short_src;
    line = ar.currentline;
    what = ar.name;
    defined = ar.linedefined;
    main = ar.what && ar.what[0] == 'm';
    if (!what && !main && PushGlobalName(L, ar)) what = lua_tostring(L, -1);
  }
  if (main) {
    lua_pushfstring(L, "%s:%d: time budget of %d ms exceeded in the main chunk", where, line,
                    g_calls.budgetMs.load(std::memory_order_relaxed));
  } else if (what) {
    lua_pushfstring(L, "%s:%d: time budget of %d ms exceeded in function '%s'", where, line,
                    g_calls.budgetMs.load(std::memory_order_relaxed), what);
  } else {
    lua_pushfstring(L, "%s:%d: time budget of %d ms exceeded in function <%s:%d>", where, line,
                    g_calls.budgetMs.load(std::memory_order_relaxed), where, defined);
  }
  lua_error(L);
}

void Arm(lua_State* L) {
  if (L) lua_sethook(L, BudgetHook, LUA_MASKCOUNT, kArmedHookCount);
}

extern "C" void OnBudgetSignal(int) {
  const std::uint64_t active = ActiveCall();
  if (active == 0 || g_calls.overrun.load(std::memory_order_relaxed) != active) return;
  for (Core* core = g_calls.cores; core; core = core->next) {
    if (core->depth == 0) continue;
    Arm(core->L);
    const int running = core->runningCount;
    for (int k = 0; k < running && k < Core::kMaxRunning; ++k) Arm(core->running[k]);
  }
}

class BudgetWatch {
 public:
  BudgetWatch() {
    struct sigaction action {};
    action.sa_handler = OnBudgetSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(BudgetSignal(), &action, nullptr);
    thread_ = std::thread([this] { Run(); });
  }
  ~BudgetWatch() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

 private:
  void Run() {
    using Clock = std::chrono::steady_clock;
    std::uint64_t seen = 0;
    Clock::time_point since;
    std::unique_lock lock(mutex_);
    while (!stop_) {
      const int budget = g_calls.budgetMs.load(std::memory_order_relaxed);
      const int tick = budget > 0 ? std::clamp(budget / 4, 1, 20) : 20;
      wake_.wait_for(lock, std::chrono::milliseconds(tick));
      const std::uint64_t active = ActiveCall();
      if (active == 0 || budget <= 0) {
        seen = 0;
        continue;
      }
      const Clock::time_point now = Clock::now();
      if (active != seen) {
        seen = active;
        since = now;
        continue;
      }
      if (now - since < std::chrono::milliseconds(budget)) continue;
      // Signalled again every tick while the call runs on: coroutines resumed since get armed.
      g_calls.overrun.store(active, std::memory_order_relaxed);
      pthread_kill(g_callThread.load(std::memory_order_relaxed), BudgetSignal());
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread thread_;
};

void LogWarning(void* ud, const char* message, int tocont) {
  std::string* pending = &static_cast<Core*>(ud)->pendingWarning;
  if (pending->empty() && !tocont && message[0] == '@') return;  // control messages
  try {
    pending->append(message);
    if (tocont) return;
    Log::Warning("Lua warning: " + *pending);
  } catch (...) {
  }
  pending->clear();
}

// auxresume of the standard library, with `co` marked as running while it runs.
int ResumeTracked(lua_State* L, lua_State* co, int narg) {
  if (!lua_checkstack(co, narg)) {
    lua_pushliteral(L, "too many arguments to resume");
    return -1;
  }
  lua_xmove(L, co, narg);
  int nres = 0;
  int status;
  {
    RunningScope running(*CoreOf(L), co);
    status = lua_resume(co, L, narg, &nres);
  }
  if (status == LUA_OK || status == LUA_YIELD) {
    if (!lua_checkstack(L, nres + 1)) {
      lua_pop(co, nres);
      lua_pushliteral(L, "too many results to resume");
      return -1;
    }
    lua_xmove(co, L, nres);
    return nres;
  }
  lua_xmove(co, L, 1);
  return -1;
}

int CoResume(lua_State* L) {
  lua_State* co = lua_tothread(L, 1);
  luaL_argexpected(L, co, 1, "coroutine");
  const int r = ResumeTracked(L, co, lua_gettop(L) - 1);
  if (r < 0) {
    lua_pushboolean(L, 0);
    lua_insert(L, -2);
    return 2;
  }
  lua_pushboolean(L, 1);
  lua_insert(L, -(r + 1));
  return r + 1;
}

int CoWrapped(lua_State* L) {
  lua_State* co = lua_tothread(L, lua_upvalueindex(1));
  const int r = ResumeTracked(L, co, lua_gettop(L));
  if (r >= 0) return r;
  int status = lua_status(co);
  if (status != LUA_OK && status != LUA_YIELD) {
    status = lua_resetthread(co);
    lua_xmove(co, L, 1);
  }
  if (status != LUA_ERRMEM && lua_type(L, -1) == LUA_TSTRING) {
    luaL_where(L, 1);
    lua_insert(L, -2);
    lua_concat(L, 2);
  }
  return lua_error(L);
}

int CoWrap(lua_State* L) {
  luaL_checktype(L, 1, LUA_TFUNCTION);
  lua_State* co = lua_newthread(L);
  lua_pushvalue(L, 1);
  lua_xmove(L, co, 1);
  lua_pushcclosure(L, CoWrapped, 1);
  return 1;
}

}  // namespace

// A node is unlinked with one store, so a signal arriving meanwhile sees it linked or not.
Core::Core() {
  next = g_calls.cores;
  if (next) next->prev = this;
  std::atomic_signal_fence(std::memory_order_release);
  g_calls.cores = this;
}

Core::~Core() {
  if (prev) {
    prev->next = next;
  } else {
    g_calls.cores = next;
  }
  if (next) next->prev = prev;
  std::atomic_signal_fence(std::memory_order_release);
}

void FinishEndedCore(Core& core) {
  if (core.disposed) core.Close();
  if (core.orphaned) delete &core;
}

void FinishEndedCall(CallGate& gate) {
  FinishEndedCore(static_cast<Core&>(gate));
}

RunningScope::RunningScope(Core& core, lua_State* co) : core_(&core) {
  const int n = core.runningCount;
  if (n >= Core::kMaxRunning) return;
  core.running[n] = co;
  std::atomic_signal_fence(std::memory_order_release);
  core.runningCount = n + 1;
  pushed_ = true;
  // A coroutine resumed after the overrun was signalled starts armed.
  const std::uint64_t active = ActiveCall();
  if (active != 0 && g_calls.overrun.load(std::memory_order_relaxed) == active) Arm(co);
}

RunningScope::~RunningScope() {
  if (pushed_) core_->runningCount = core_->runningCount - 1;
}

void* Allocate(void* ud, void* ptr, std::size_t osize, std::size_t nsize) {
  auto* core = static_cast<Core*>(ud);
  const std::size_t old = ptr ? osize : 0;
  if (nsize == 0) {
    std::free(ptr);
    core->memoryUsed -= old;
    return nullptr;
  }
  if (nsize > old && core->memoryLimit != 0 && core->protectedDepth > 0 &&
      core->memoryUsed - old + nsize > core->memoryLimit) {
    return nullptr;  // Lua collects and retries once, then raises a memory error
  }
  void* p = std::realloc(ptr, nsize);
  if (p) core->memoryUsed = core->memoryUsed - old + nsize;
  return p;
}

void InstallWarnings(lua_State* L, Core& core) {
  lua_setwarnf(L, LogWarning, &core);
}

void InstallTrackedCoroutines(lua_State* L) {
  lua_getglobal(L, LUA_COLIBNAME);
  if (lua_istable(L, -1)) {
    lua_pushcfunction(L, CoResume);
    lua_setfield(L, -2, "resume");
    lua_pushcfunction(L, CoWrap);
    lua_setfield(L, -2, "wrap");
  }
  lua_pop(L, 1);
}

void StartBudgetWatch() {
  // Lua runs on the thread that makes the environments: the signal goes there.
  static const bool taken = [] {
    g_callThread.store(pthread_self());
    return true;
  }();
  (void)taken;
  static BudgetWatch watch;
}

}  // namespace engine::lua_detail
