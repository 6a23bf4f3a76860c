// Lua coroutines as routine bodies on the engine's routine runner, and the script waits.
#include <stdexcept>

#include "engine/lua/lua_core.h"

namespace engine {
namespace lua_detail {
namespace {

// Lua frees the userdata block itself, so only the destructor runs here; an argument that is not a
// wait is ignored.
int WaitGc(lua_State* L) {
  if (auto* w = static_cast<Wait*>(luaL_testudata(L, 1, kWaitMeta))) w->~Wait();
  return 0;
}

// A script condition as a wait condition; a failure is logged by the callback and reads false.
std::function<bool()> Condition(const LuaRef& fn) {
  // Checked when the wait is created, so a bad argument fails at the script's WaitUntil or
  // WaitWhile call and not at a later poll.
  if (!fn.IsFunction()) throw LuaArgError("a wait condition must be a function");
  return [cb = LuaCallback<bool()>(LuaFunction(fn))] { return cb(); };
}

// Each Resume runs the coroutine up to its next yield and hands back the yielded wait. An empty
// result means the routine has ended, and a Lua error or a yielded non-wait leaves as an
// exception.
class LuaRoutineBody final : public RoutineBody {
 public:
  LuaRoutineBody(std::shared_ptr<Core> core, LuaRef thread, int firstArgs)
      : core_(std::move(core)), thread_(std::move(thread)), pendingArgs_(firstArgs) {}

  std::optional<Wait> Resume() override {
    if (!core_->Usable()) return std::nullopt;
    CallScope scope(*core_);
    lua_State* L = core_->L;
    thread_.Push(L);
    lua_State* co = lua_tothread(L, -1);
    lua_pop(L, 1);  // the ref keeps the thread alive
    if (!co) return std::nullopt;
    int nres = 0;
    // The starting arguments go in with the first resume only; later ones pass 0, so yield returns
    // nothing to the script.
    const int nargs = pendingArgs_;
    pendingArgs_ = 0;
    int status;
    {
      ProtectedScope guard(*core_);
      RunningScope running(*core_, co);
      status = lua_resume(co, L, nargs, &nres);
    }
    if (status == LUA_OK) {
      lua_settop(co, 0);
      return std::nullopt;
    }
    if (status == LUA_YIELD) {
      std::optional<Wait> wait;
      std::string bad;
      // Only the first yielded value counts: after yield(a, b) nres is 2 and index -2 is a. A bare
      // yield or a nil becomes a default Wait.
      if (nres == 0 || lua_isnil(co, -nres)) {
        wait = Wait{};
      } else if (auto* w = static_cast<Wait*>(luaL_testudata(co, -nres, kWaitMeta))) {
        // Copied before the pop below, after which the collector may destroy the userdata.
        wait = *w;
      } else {
        bad = std::string("a Lua routine yielded a ") + luaL_typename(co, -nres) + ", not a wait";
      }
      lua_pop(co, nres);
      if (!wait) throw std::runtime_error(bad);
      return wait;
    }
    std::string message =
        lua_tostring(co, -1) ? lua_tostring(co, -1) : "(error object is not a string)";
    // A failed lua_resume leaves the coroutine's stack unwound no further, so the traceback can
    // still walk the failing frames.
    std::string traceback = Traceback(L, co, 0);
    lua_settop(co, 0);
    throw std::runtime_error("Lua routine: " + message + "\n" + traceback);
  }

 private:
  std::shared_ptr<Core> core_;
  LuaRef thread_;
  int pendingArgs_ = 0;
};

}  // namespace

void InstallWaits(lua_State* L) {
  luaL_newmetatable(L, kWaitMeta);
  lua_pushcfunction(L, WaitGc);
  lua_setfield(L, -2, "__gc");
  lua_pushliteral(L, "engine wait");
  // getmetatable in a script answers this string, which keeps __gc out of its reach.
  lua_setfield(L, -2, "__metatable");
  lua_pop(L, 1);
  struct Entry {
    const char* name;
    LuaNative fn;
  };
  const Entry entries[] = {
      {"WaitNextFrame", LuaBind([] { return WaitNextFrame(); })},
      {"WaitFrames", LuaBind([](std::int64_t n) { return WaitFrames(n); })},
      {"WaitSeconds", LuaBind([](double s) { return WaitSeconds(s); })},
      {"WaitRealSeconds", LuaBind([](double s) { return WaitRealSeconds(s); })},
      {"WaitFixedStep", LuaBind([] { return WaitFixedStep(); })},
      {"WaitEndOfFrame", LuaBind([] { return WaitEndOfFrame(); })},
      {"WaitUntil", LuaBind([](LuaRef fn) { return WaitUntil(Condition(fn)); })},
      {"WaitWhile", LuaBind([](LuaRef fn) { return WaitWhile(Condition(fn)); })},
  };
  for (const auto& e : entries) {
    PushNative(L, e.fn);
    lua_setglobal(L, e.name);
  }
}

// Accepts a thread, a function or a table with a Run function; anything else gives null. Each path
// after the push restores the stack to `top`.
std::unique_ptr<RoutineBody> MakeRoutineBody(Core& core, const LuaValue& target) {
  const auto* ref = std::get_if<LuaRef>(&target);
  if (!ref || !ref->valid() || !core.Usable()) return nullptr;
  lua_State* L = core.L;
  const int top = lua_gettop(L);
  ref->Push(L);
  LuaRef thread;
  int args = 0;
  if (lua_isthread(L, -1)) {
    thread = LuaRef::FromStack(L, -1);
  } else if (lua_isfunction(L, -1) || lua_istable(L, -1)) {
    if (lua_istable(L, -1)) {
      lua_pushliteral(L, "Run");
      // A raw read, so a Run inherited through __index is not found.
      lua_rawget(L, -2);
      if (!lua_isfunction(L, -1)) {
        lua_settop(L, top);
        return nullptr;
      }
      lua_insert(L, -2);  // Run, self
      args = 1;
    }
    lua_State* co = lua_newthread(L);
    // The ref must exist before the pop, which removes the stack's only hold on the new thread.
    thread = LuaRef::FromStack(L, -1);
    lua_pop(L, 1);
    // Moves the function plus its arguments: 1 value for a plain function, 2 for Run and self.
    lua_xmove(L, co, args + 1);
  }
  lua_settop(L, top);
  if (!thread.valid() || core.disposed) return nullptr;
  return std::make_unique<LuaRoutineBody>(core.shared_from_this(), thread, args);
}

}  // namespace lua_detail

void LuaConvert<Wait>::Push(lua_State* L, const Wait& w) {
  void* mem = lua_newuserdatauv(L, sizeof(Wait), 0);
  new (mem) Wait(w);
  // Attached after construction, so __gc cannot meet an unconstructed Wait if the copy throws.
  luaL_setmetatable(L, lua_detail::kWaitMeta);
}

Wait LuaConvert<Wait>::To(lua_State* L, int i) {
  auto* w = static_cast<Wait*>(luaL_testudata(L, i, lua_detail::kWaitMeta));
  if (!w) lua_detail::ThrowBadArg(L, i, "wait");
  return *w;
}

}  // namespace engine
