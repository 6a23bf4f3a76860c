// Private to the binding: the state behind an environment, shared with every ref, callback and
// routine made from it, so that those outlive a disposal without dangling.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/lua/lua_call_gate.h"
#include "engine/lua/lua_env.h"

namespace engine::lua_detail {

inline constexpr const char* kWaitMeta = "engine.wait";

// A type exposed with LuaEnv::ExposeType: how to recognise its objects and its members.
struct ExposedType {
  std::string name;
  std::function<bool(Object*)> is;
  int methods = LUA_NOREF;  // registry slot of the method table
  std::map<std::string, LuaNative, std::less<>> getters;
  std::map<std::string, LuaNative, std::less<>> setters;
};

// The handle metatable of one dynamic object type; its index function keeps the merged
// members, rebuilt when the exposed types changed.
struct HandleType {
  int metatable = LUA_NOREF;
  int members = LUA_NOREF;       // registry slot of the merged members, emptied on every change
  std::uint64_t generation = 0;  // of the exposed types the members were merged from
};

// A record type exposed with LuaEnv::ExposeRecord.
struct RecordType {
  std::string name;
  int metatable = LUA_NOREF;
  int methods = LUA_NOREF;  // registry slot of the method table
  std::map<std::string, LuaNative, std::less<>> getters;
  std::map<std::string, LuaNative, std::less<>> setters;
};

struct Core : CallGate, std::enable_shared_from_this<Core> {
  static constexpr int kMaxRunning = 256;  // nested resumes stop far below (C stack limit)

  Core();   // links itself into the list the budget signal walks
  ~Core();  // and out again
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;
  Core* volatile next = nullptr;
  Core* prev = nullptr;

  std::string name;
  bool deadLogged = false;
  bool orphaned = false;  // every owner let go during a call: the last call's end deletes it
  // Bytes the state holds, and the most that code running inside a protected call may make it
  // hold (0: no limit). Outside protected calls nothing could catch the error, so the host's
  // own pushes always succeed.
  std::size_t memoryUsed = 0;
  std::size_t memoryLimit = 0;
  // Coroutines being resumed, innermost last, for a budget overrun to reach (see lua_budget).
  lua_State* running[kMaxRunning] = {};
  volatile int runningCount = 0;
  std::string pendingWarning;  // a warning sent in parts
  std::vector<LuaModuleLoader> loaders;
  std::vector<ExposedType> types;
  std::uint64_t typesGeneration = 1;                            // bumped by every change to `types`
  std::unordered_map<std::type_index, HandleType> handleTypes;  // stable element addresses
  std::unordered_map<std::type_index, RecordType> recordTypes;  // stable element addresses

  // False once disposed; the first refused call logs.
  bool Usable() { return (!disposed && L) || RefuseOnce(); }
  bool RefuseOnce();  // logs the first refusal; false
  void Close();
};

Core* CoreOf(lua_State* L);

// FinishEndedCall for a core.
void FinishEndedCore(Core& core);

// Counts a call from C++ into the state (and starts the time budget of an outermost one).
// EndCall closes a state disposed meanwhile; a core whose last owner let go during the call is
// only marked (see MakeCore) and deleted there, so no owning pointer is needed per call.
inline void BeginCall(Core& core) {
  ++core.depth;
  const int depth = g_calls.depth.load(std::memory_order_relaxed);
  if (depth == 0) StartBudget(core);
  g_calls.depth.store(depth + 1, std::memory_order_relaxed);
}
inline void EndCall(Core& core) {
  g_calls.depth.store(g_calls.depth.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
  if (--core.depth == 0 && core.disposed) FinishEndedCore(core);
}

// Held around every call from C++ into Lua.
class CallScope {
 public:
  explicit CallScope(Core& core) : core_(&core) { BeginCall(core); }
  ~CallScope() { EndCall(*core_); }
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;

 private:
  Core* core_;
};

// Held around lua_pcall, lua_resume and collections: allocations past the limit may fail here.
class ProtectedScope {
 public:
  explicit ProtectedScope(Core& core) : core_(&core) { ++core.protectedDepth; }
  ~ProtectedScope() { --core_->protectedDepth; }
  ProtectedScope(const ProtectedScope&) = delete;
  ProtectedScope& operator=(const ProtectedScope&) = delete;

 private:
  Core* core_;
};

// Marks `co` as being resumed for as long as the scope lives.
class RunningScope {
 public:
  RunningScope(Core& core, lua_State* co);
  ~RunningScope();
  RunningScope(const RunningScope&) = delete;
  RunningScope& operator=(const RunningScope&) = delete;

 private:
  Core* core_;
  bool pushed_ = false;
};

// The allocator every state runs on (user data: its core).
void* Allocate(void* ud, void* ptr, std::size_t osize, std::size_t nsize);
// `warn` and the state's own warnings go to the log.
void InstallWarnings(lua_State* L, Core& core);
// coroutine.resume and coroutine.wrap that keep `running` up to date.
void InstallTrackedCoroutines(lua_State* L);
// Starts the thread that watches call budgets (once per process); its signal goes to the
// calling thread.
void StartBudgetWatch();

// The owning pointer of a new core; its deleter waits for the calls in progress.
std::shared_ptr<Core> MakeCore();

// Calls the function below `nargs` arguments under a traceback handler. On failure the stack
// is as it was below the function and `result` holds the message and traceback.
bool PCall(lua_State* L, int nargs, int nresults, LuaResult& result);
// The same in two halves, for callers that push the handler below the function themselves:
// PushMessageHandler, the function, its arguments, lua_pcall with the handler's index, then
// PCallDone with the status (on failure it pops the error object).
void PushMessageHandler(lua_State* L);
bool PCallDone(lua_State* L, int status, LuaResult& result);

// Stack traceback of `co` (levels from `level`), as luaL_traceback writes it.
std::string Traceback(lua_State* L, lua_State* co, int level);

// Pushes the table at dotted `path` from the globals, creating missing tables; false (nothing
// pushed) when a segment is empty or holds a non-table.
bool PushTablePath(lua_State* L, std::string_view path, bool create);
// Splits "a.b.c" into the table path "a.b" (pushed) and the last key; false when invalid.
bool PushParentOf(lua_State* L, std::string_view path, bool create, std::string& key);

void OpenSafeLibraries(lua_State* L, Core& core);
void InstallObjectSupport(lua_State* L, Core& core);
void InstallWaits(lua_State* L);
std::unique_ptr<RoutineBody> MakeRoutineBody(Core& core, const LuaValue& target);
size_t AddExposedType(Core& core, std::string_view name, std::function<bool(Object*)> is);

}  // namespace engine::lua_detail
