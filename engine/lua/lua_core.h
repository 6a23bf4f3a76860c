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

#include "engine/lua/lua_env.h"

namespace engine::lua_detail {

inline constexpr const char* kWaitMeta = "engine.wait";
// Outside any call the main stack holds the message handler alone, at index 1.
inline constexpr int kBaseSlots = 1;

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

struct Core : std::enable_shared_from_this<Core> {
  static constexpr int kMaxRunning = 256;  // nested resumes stop far below (C stack limit)

  Core();   // links itself into the list the budget signal walks
  ~Core();  // and out again
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;
  Core* volatile next = nullptr;
  Core* prev = nullptr;

  lua_State* L = nullptr;  // null once closed
  std::string name;
  bool disposed = false;
  bool deadLogged = false;
  int depth = 0;  // C++ calls into Lua in progress; a disposal closes the state when it is 0
  bool orphaned = false;  // every owner let go during a call: the last CallScope deletes it
  // Bytes the state holds, and the most that code running inside a protected call may make it
  // hold (0: no limit). Outside protected calls nothing could catch the error, so the host's
  // own pushes always succeed.
  std::size_t memoryUsed = 0;
  std::size_t memoryLimit = 0;
  int protectedDepth = 0;
  int callBudgetMs = 0;  // of one call into the state from the host; 0: none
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

// What the budget watch samples, written by the main thread with plain relaxed stores so that
// a call costs no clock read: the outermost call in progress (0: none) and the one that overran;
// a call is numbered when the main thread enters Lua with no call in progress.
struct CallTrack {
  std::atomic<std::uint64_t> active{0};
  std::atomic<std::uint64_t> overrun{0};
  std::atomic<int> budgetMs{0};
  std::uint64_t serial = 0;
  int depth = 0;
  bool threadTaken = false;
  // Every core, for the signal handler to find those in a call (main thread only).
  Core* volatile cores = nullptr;
};
inline CallTrack g_calls;

// Takes the calling thread as the one the budget signal goes to (once).
void TakeCallThread();
// The end of the call a disposal or the loss of every owner happened in.
void FinishEndedCore(Core& core);

// Counts a call from C++ into the state (and starts the time budget of an outermost one).
// EndCall closes a state disposed meanwhile; a core whose last owner let go during the call is
// only marked (see MakeCore) and deleted there, so no owning pointer is needed per call.
inline void BeginCall(Core& core) {
  ++core.depth;
  if (g_calls.depth++ == 0 && core.callBudgetMs > 0) {
    if (!g_calls.threadTaken) TakeCallThread();
    g_calls.budgetMs.store(core.callBudgetMs, std::memory_order_relaxed);
    g_calls.active.store(++g_calls.serial, std::memory_order_relaxed);
  }
}
inline void EndCall(Core& core) {
  if (--g_calls.depth == 0) g_calls.active.store(0, std::memory_order_relaxed);
  if (--core.depth == 0 && (core.disposed || core.orphaned)) FinishEndedCore(core);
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
// Starts the thread that watches call budgets (once per process).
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
