/*
 * Creates Lua environments, runs code in them, gives C++ access to their globals and shuts them
 * down. An environment works on a core holding the Lua state, the limits, the call depth and the
 * disposed flag, and the state is used only after that core is found usable. Default limits and
 * installers are shared by the whole process and read in the constructor, so a change reaches only
 * environments created later. Running code and collecting garbage count as calls on the core,
 * which lets a disposal from inside a script wait until the call has ended.
 */
#include "engine/lua/lua_env.h"

#include <cstdlib>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/lua/lua_core.h"

namespace engine {
namespace {

std::vector<std::function<void(LuaEnv&)>>& Installers() {
  static std::vector<std::function<void(LuaEnv&)>> list;
  return list;
}

LuaLimits& Limits() {
  return StaticReset::Hold([] { return LuaLimits{}; });
}

// Lua comes here for an error raised outside any protected call. The message is null when the
// error value is neither a string nor a number.
int Panic(lua_State* L) {
  const char* msg = lua_tostring(L, -1);
  Log::Error(std::string("Lua panic: ") + (msg ? msg : "?"));
  std::abort();
}

}  // namespace

void LuaEnv::AddInstaller(std::function<void(LuaEnv&)> installer) {
  static const int key = 0;
  StaticReset::Register(&key, [] { Installers().clear(); });
  Installers().push_back(std::move(installer));
}

void LuaEnv::SetDefaultLimits(const LuaLimits& limits) {
  Limits() = limits;
}
LuaLimits LuaEnv::DefaultLimits() {
  return Limits();
}

LuaEnv::LuaEnv(std::string name) : core_(lua_detail::MakeCore()) {
  core_->name = std::move(name);
  const LuaLimits limits = Limits();
  core_->memoryLimit = limits.memoryBytes;
  core_->callBudgetMs = limits.callBudgetMs;
  if (limits.callBudgetMs > 0) lua_detail::StartBudgetWatch();
  // The core is the allocator's context, so its limits are filled in before the state makes its
  // first allocation.
  lua_State* L = lua_newstate(lua_detail::Allocate, core_.get());
  if (!L) {
    core_->disposed = true;
    Log::Error("Lua environment '" + core_->name + "' could not be created");
    return;
  }
  // Lua copies the main thread's extra space into each new coroutine, so the core pointer stored
  // here can be read from either. It must be in place before scripts or natives run.
  core_->L = L;
  *static_cast<lua_detail::Core**>(lua_getextraspace(L)) = core_.get();
  lua_atpanic(L, Panic);
  lua_detail::InstallWarnings(L, *core_);
  lua_detail::OpenSafeLibraries(L, *core_);
  lua_detail::InstallObjectSupport(L, *core_);
  lua_detail::InstallWaits(L);
  DescribeBuiltins(*surface_);
  // Copy: an installer may add installers.
  auto installers = Installers();
  for (auto& install : installers) install(*this);
  // An installer may have disposed the environment, and with no call in progress that closes the
  // state at once.
  if (core_->L) {
    // Leaves the message handler alone at index 1, where LuaFunction expects it for calls made
    // from outside any other call.
    lua_settop(L, 0);
    lua_detail::PushMessageHandler(L);
  }
}

LuaEnv::~LuaEnv() {
  // A moved-from environment has no core and nothing to close.
  if (core_) Dispose();
}

bool LuaEnv::alive() const {
  return core_ && core_->L && !core_->disposed;
}
bool LuaEnv::InCall() const {
  return core_ && core_->depth > 0;
}
const std::string& LuaEnv::name() const {
  static const std::string none;
  return core_ ? core_->name : none;
}
lua_State* LuaEnv::state() const {
  return alive() ? core_->L : nullptr;
}

bool LuaEnv::Owns(lua_State* L) const {
  return alive() && L && lua_detail::CoreOf(L) == core_.get();
}

void LuaEnv::Dispose() {
  if (!core_ || core_->disposed) return;
  core_->disposed = true;
  // Inside a call the state is still on the C++ stack above, so it stays open and the end of that
  // call closes it.
  if (core_->depth == 0) core_->Close();
}

void LuaEnv::AddLoader(LuaModuleLoader loader) {
  if (alive() && loader) core_->loaders.push_back(std::move(loader));
}

// Each path after the scope opens puts the stack back to `base`, so the handler kept at the bottom
// survives failures too.
LuaResult LuaEnv::Run(std::string_view code, std::string_view chunkName, const LuaRef& envTable) {
  LuaResult result;
  if (!core_ || !core_->Usable()) {
    result.disposed = true;
    result.error = "the Lua environment was disposed";
    return result;
  }
  lua_detail::CallScope scope(*core_);
  lua_State* L = core_->L;
  const int base = lua_gettop(L);
  // A string_view need not end in a zero byte, but Lua wants a C string for the chunk name.
  const std::string name(chunkName);
  int loaded;
  {
    lua_detail::ProtectedScope guard(*core_);
    loaded = luaL_loadbufferx(L, code.data(), code.size(), name.c_str(), "t");
  }
  if (loaded != LUA_OK) {
    result.error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "load failed";
    lua_settop(L, base);
    return result;
  }
  if (envTable.valid()) {
    if (!envTable.IsTable()) {
      lua_settop(L, base);
      result.error = "the environment must be a table";
      return result;
    }
    // A loaded chunk's first upvalue is _ENV, which Lua sets to the real globals. Replacing it
    // redirects the chunk's global reads and writes; lua_setupvalue pops the table.
    envTable.Push(L);
    lua_setupvalue(L, -2, 1);  // _ENV
  }
  if (!lua_detail::PCall(L, 0, LUA_MULTRET, result)) {
    lua_settop(L, base);
    return result;
  }
  // With base 1, a chunk ending in "return 4, 5" leaves 4 at index 2 and 5 at index 3. They are
  // converted before the stack is cut back.
  for (int i = base + 1; i <= lua_gettop(L); ++i)
    result.values.push_back(LuaConvert<LuaValue>::To(L, i));
  lua_settop(L, base);
  return result;
}

void LuaEnv::Tick() {
  if (!core_ || !core_->Usable()) return;
  lua_detail::CallScope scope(*core_);
  lua_detail::ProtectedScope guard(*core_);  // finalisers run protected
  lua_gc(core_->L, LUA_GCSTEP, 0);
}

void LuaEnv::Collect() {
  if (!core_ || !core_->Usable()) return;
  // Counted first: a finaliser may end this object's owner.
  ++collectCount_;
  // A finaliser may dispose the environment; the scope keeps the state open until lua_gc returns.
  // No member is touched after that.
  lua_detail::CallScope scope(*core_);
  lua_detail::ProtectedScope guard(*core_);
  lua_gc(core_->L, LUA_GCCOLLECT);
}

std::size_t LuaEnv::MemoryBytes() const {
  if (!alive()) return 0;
  return core_->memoryUsed;
}

// For "a.b.c" the parent is the table a.b and the key is "c". The raw read skips any __index
// metamethod.
LuaValue LuaEnv::GetGlobal(std::string_view path) const {
  if (!core_ || !core_->Usable()) return {};
  lua_State* L = core_->L;
  std::string key;
  if (!lua_detail::PushParentOf(L, path, false, key)) return {};
  lua_pushlstring(L, key.data(), key.size());
  lua_rawget(L, -2);
  LuaValue v = LuaConvert<LuaValue>::To(L, -1);
  // Drops the value and its parent table.
  lua_pop(L, 2);
  return v;
}

bool LuaEnv::SetGlobal(std::string_view path, const LuaValue& value) {
  if (!core_ || !core_->Usable()) return false;
  lua_State* L = core_->L;
  std::string key;
  if (!lua_detail::PushParentOf(L, path, true, key)) return false;
  lua_pushlstring(L, key.data(), key.size());
  LuaConvert<LuaValue>::Push(L, value);
  // The parent lies below key and value, hence -3. The write consumes those two and bypasses
  // __newindex; a nil value removes the entry.
  lua_rawset(L, -3);
  lua_pop(L, 1);
  return true;
}

bool LuaEnv::SetNative(std::string_view path, LuaNative fn) {
  if (!core_ || !core_->Usable()) return false;
  lua_State* L = core_->L;
  std::string key;
  if (!lua_detail::PushParentOf(L, path, true, key)) return false;
  lua_pushlstring(L, key.data(), key.size());
  lua_detail::PushNative(L, std::move(fn));
  lua_rawset(L, -3);
  lua_pop(L, 1);
  return true;
}

LuaFunction LuaEnv::GetFunction(std::string_view path) const {
  LuaValue v = GetGlobal(path);
  auto* ref = std::get_if<LuaRef>(&v);
  // The empty function returned here refuses calls with "no function".
  if (!ref || !ref->IsFunction()) return LuaFunction();
  return LuaFunction(*ref);
}

LuaRef LuaEnv::NewTable() {
  if (!core_ || !core_->Usable()) return {};
  lua_State* L = core_->L;
  lua_newtable(L);
  // The reference keeps the table from being collected once it is popped.
  LuaRef r = LuaRef::FromStack(L, -1);
  lua_pop(L, 1);
  return r;
}

LuaTableBuilder LuaEnv::Expose(std::string_view tableName) {
  if (!core_ || !core_->Usable()) return LuaTableBuilder();
  lua_State* L = core_->L;
  if (!lua_detail::PushTablePath(L, tableName, true)) {
    Log::Error("Lua: cannot expose '" + std::string(tableName) + "'");
    return LuaTableBuilder();
  }
  LuaRef table = LuaRef::FromStack(L, -1);
  lua_pop(L, 1);
  surface_->Table(tableName);
  return LuaTableBuilder(table, surface_.get(), std::string(tableName));
}

void LuaEnv::DescribeGlobal(std::string_view path, LuaSignature signature) {
  // "a.b.c" is split at the last dot into table "a.b" and name "c"; a plain "f" goes under the
  // empty table name.
  const std::size_t dot = path.rfind('.');
  LuaMember m;
  m.kind = LuaMember::Kind::Function;
  m.name = std::string(dot == std::string_view::npos ? path : path.substr(dot + 1));
  m.signature = std::move(signature);
  surface_->Add(dot == std::string_view::npos ? std::string_view() : path.substr(0, dot),
                std::move(m));
}

void LuaEnv::AddRecord(std::string_view name, std::type_index type) {
  if (core_ && core_->Usable()) lua_detail::AddRecordType(*core_, name, type);
}

size_t LuaEnv::AddType(std::string_view name, std::function<bool(Object*)> is) {
  // The largest size_t marks a type that was not registered.
  if (!core_ || !core_->Usable()) return static_cast<size_t>(-1);
  return lua_detail::AddExposedType(*core_, name, std::move(is));
}

std::unique_ptr<RoutineBody> LuaEnv::MakeRoutine(const LuaValue& target) {
  if (!core_) return nullptr;
  return lua_detail::MakeRoutineBody(*core_, target);
}

void LuaTableBuilder::SetNative(std::string_view name, LuaNative fn) {
  lua_detail::Core* core = table_.core();
  // Also covers the empty builder that Expose returns on failure, so chained calls on it do
  // nothing.
  if (!table_.IsTable() || !core) return;
  lua_State* L = core->L;
  table_.Push(L);
  lua_pushlstring(L, name.data(), name.size());
  lua_detail::PushNative(L, std::move(fn));
  lua_rawset(L, -3);
  lua_pop(L, 1);
}

}  // namespace engine
