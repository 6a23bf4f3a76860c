// A Lua 5.4 environment with the safe library set, host module loaders, typed callables,
// exposed C++ functions and types, and Lua routines on the engine's routine runner.
//
// Library set: base without dofile/loadfile (load takes text only, print goes to the log);
// package with preload and the host searcher only; coroutine, table, string, utf8, math;
// os with clock, date, time, difftime. No io, no debug. Bytecode never loads.
//
// Engine objects reach scripts as weak handles (userdata). Using a destroyed one (a member, a
// method, passing it where an object is needed) raises a Lua error. A handle is never `== nil`,
// even once its object is gone: scripts test with the global IsNull(x), true for nil and for a
// destroyed object. Two handles to one object compare equal. Fields described in the type
// registry (numbers, bools, strings, vectors, colours) read and write as members.
//
// Routines: MakeRoutine takes a function, a coroutine or a table with a Run method (called with
// the table). It is resumed once per frame and yields waits: coroutine.yield(WaitSeconds(1)),
// WaitNextFrame(), WaitFrames(n), WaitRealSeconds(s), WaitFixedStep(), WaitEndOfFrame(),
// WaitUntil(fn), WaitWhile(fn); yielding nothing waits a frame.
//
// Dispose always succeeds, even from inside a call into the environment (the state then
// closes when that call returns). Afterwards every call does nothing, answers false, 0 or nil
// and the first such call logs once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/routine.h"
#include "engine/lua/lua_function.h"
#include "engine/lua/lua_records.h"
#include "engine/lua/lua_types.h"

namespace engine {

// Finds a module's text by name; `path` comes in as the name and goes out as the place the
// text was found, which names the chunk ("@" + path). nullopt: not this loader's module.
using LuaModuleLoader =
    std::function<std::optional<std::string>(const std::string& name, std::string& path)>;

// What one environment may use. A script allocating past the memory limit gets a Lua memory
// error; a call from the host running past its time budget ends with a Lua error naming the
// function. Both leave the environment usable.
struct LuaLimits {
  std::size_t memoryBytes = std::size_t{128} << 20;  // 0: none
  int callBudgetMs = 2000;                           // 0: none
};

class LuaEnv {
 public:
  explicit LuaEnv(std::string name = "lua");
  // Limits of environments created afterwards.
  static void SetDefaultLimits(const LuaLimits& limits);
  static LuaLimits DefaultLimits();
  ~LuaEnv();  // disposes
  LuaEnv(LuaEnv&&) noexcept = default;
  LuaEnv& operator=(LuaEnv&&) noexcept = default;
  LuaEnv(const LuaEnv&) = delete;
  LuaEnv& operator=(const LuaEnv&) = delete;

  // Runs on every environment created afterwards (conversions the script layer installs).
  static void AddInstaller(std::function<void(LuaEnv&)> installer);

  bool alive() const;
  // A call from the host into the environment is in progress (this one may be disposed, but
  // not destroyed or replaced, until it returns).
  bool InCall() const;
  const std::string& name() const;
  void Dispose();
  // The raw state for binding code; null once disposed.
  lua_State* state() const;
  // `L` (the state or one of its coroutines) runs in this environment.
  bool Owns(lua_State* L) const;

  // Loaders are asked in the order added by `require`, after package.preload.
  void AddLoader(LuaModuleLoader loader);

  // Runs text as a chunk. `chunkName` is handed to Lua as it stands ("@file", "=name"); it is
  // never part of the code. With a table `envTable`, the chunk's globals are that table.
  LuaResult Run(std::string_view code, std::string_view chunkName, const LuaRef& envTable = {});

  // Per-frame housekeeping: one step of incremental collection.
  void Tick();
  // A full collection.
  void Collect();
  // Full collections run so far (for measuring the host's collection rhythm).
  std::uint64_t CollectCount() const { return collectCount_; }
  // Bytes in use by the state (0 once disposed).
  std::size_t MemoryBytes() const;

  // Globals by dotted path ("a.b.c"), read and written raw.
  LuaValue GetGlobal(std::string_view path) const;
  bool SetGlobal(std::string_view path, const LuaValue& value);
  LuaFunction GetFunction(std::string_view path) const;
  template <class Sig>
  LuaCallback<Sig> GetCallback(std::string_view path) const {
    return LuaCallback<Sig>(GetFunction(path));
  }
  LuaRef NewTable();

  // A C++ callable as the global function at `path`.
  template <class F>
  bool SetFunction(std::string_view path, F&& f) {
    DescribeGlobal(path, LuaSignatureOf<F>(false));
    return SetNative(path, LuaBind(std::forward<F>(f)));
  }
  // The global table of a type or namespace (created with its parents when missing).
  LuaTableBuilder Expose(std::string_view tableName);
  template <class T>
  LuaTypeBuilder<T> ExposeType(std::string_view name) {
    static_assert(std::is_base_of_v<Object, T>, "engine object types only");
    LuaTableBuilder table = Expose(name);
    size_t type = AddType(name, [](Object* o) { return dynamic_cast<T*>(o) != nullptr; });
    surface_->MarkType<T>(name, LuaSurfaceTable::Kind::Type);
    return LuaTypeBuilder<T>(core_, std::move(table), type);
  }

  // A record type shared by std::shared_ptr; its statics go on the global table `name`.
  template <class T>
  LuaRecordBuilder<T> ExposeRecord(std::string_view name) {
    static_assert(lua_detail::kIsRecord<T>, "plain record types only");
    LuaTableBuilder table = Expose(name);
    AddRecord(name, typeid(T));
    surface_->MarkType<T>(name, LuaSurfaceTable::Kind::Record);
    return LuaRecordBuilder<T>(core_, std::move(table));
  }

  // Everything exposed so far, with types, as registered (see lua_surface.h).
  const LuaSurface& surface() const { return *surface_; }

  // A routine body for Behaviour::StartRoutine; null when `target` cannot run as one.
  std::unique_ptr<RoutineBody> MakeRoutine(const LuaValue& target);

 private:
  bool SetNative(std::string_view path, LuaNative fn);
  void DescribeGlobal(std::string_view path, LuaSignature signature);
  size_t AddType(std::string_view name, std::function<bool(Object*)> is);
  void AddRecord(std::string_view name, std::type_index type);
  std::shared_ptr<lua_detail::Core> core_;
  std::shared_ptr<LuaSurface> surface_ = std::make_shared<LuaSurface>();
  std::uint64_t collectCount_ = 0;
};

}  // namespace engine
