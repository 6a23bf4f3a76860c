// Lua functions held by C++: LuaFunction answers every result as LuaValues; LuaCallback<Sig>
// is the typed form, used like a std::function. Both do nothing once the environment is gone.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/log.h"
#include "engine/lua/lua_call_gate.h"
#include "engine/lua/lua_convert.h"

namespace engine {

struct LuaResult {
  bool ok = false;
  std::vector<LuaValue> values;
  std::string error;      // the error message, with the chunk name and line where Lua has them
  std::string traceback;  // "stack traceback:" and the frames of the failed call
  bool disposed = false;  // refused: the environment was disposed
};

class LuaFunction {
 public:
  using Pusher = std::function<int(lua_State*)>;  // pushes args, answers count
  using Reader = std::function<void(lua_State*, int first, int count)>;  // reads results

  LuaFunction() = default;
  explicit LuaFunction(LuaRef ref);

  // The environment lives and the value is a function.
  bool valid() const { return ref_.IsFunction(); }
  const LuaRef& ref() const { return ref_; }

  template <class... A>
  LuaResult Call(const A&... args) const {
    LuaResult result;
    Frame frame;
    if (!Begin(frame, result)) return result;
    try {
      (LuaConvert<std::decay_t<A>>::Push(frame.L, args), ...);
    } catch (const std::exception& e) {
      Abandon(frame, result, e);
      return result;
    }
    Finish(frame, static_cast<int>(sizeof...(A)), nullptr, result);
    return result;
  }
  // The per-frame form: numbers in, results dropped, no result object. A failure is logged as
  // `logPrefix` + message + "\n" + traceback. Where valid() is false it does nothing, quietly:
  // the per-frame caller asks every frame. True when the function ran and returned.
  template <class... N>
  bool CallFrame(const char* logPrefix, N... numbers) const {
    static_assert((std::is_floating_point_v<N> && ...), "the per-frame calls take numbers");
    lua_detail::CallGate* gate = gate_;
    // The common case, inline: no call into any state in progress and this one open, so the
    // call is the outermost one and the message handler sits at the bottom of the stack.
    if (!gate || lua_detail::g_calls.depth.load(std::memory_order_relaxed) != 0 || gate->disposed)
        [[unlikely]] {
      const double args[sizeof...(N) + 1] = {static_cast<double>(numbers)...};
      return CallFrameSlowly(logPrefix, args, static_cast<int>(sizeof...(N)));
    }
    lua_State* L = gate->L;
    lua_rawgeti(L, LUA_REGISTRYINDEX, slot_);  // a function: gate_ is only set for one
    (lua_pushnumber(L, static_cast<lua_Number>(numbers)), ...);
    // Numbers need no memory, so nothing above could raise outside a protected call.
    lua_detail::StartBudget(*gate);
    lua_detail::g_calls.depth.store(1, std::memory_order_relaxed);
    gate->depth = 1;
    gate->protectedDepth = 1;
    const int status = lua_pcall(L, static_cast<int>(sizeof...(N)), 0, lua_detail::kHandlerIndex);
    // Past the call `this` may be gone (the call may have dropped it): only locals from here.
    if (status != LUA_OK) [[unlikely]] {
      gate->protectedDepth = 0;
      lua_detail::LogCallFailure(L, status, logPrefix);
    }
    gate->depth = 0;
    gate->protectedDepth = 0;
    lua_detail::g_calls.depth.store(0, std::memory_order_relaxed);
    if (gate->disposed) [[unlikely]]
      lua_detail::FinishEndedCall(*gate);
    return status == LUA_OK;
  }
  // `read` sees the results on the stack; without it they are returned as values.
  LuaResult CallWith(const Pusher& push, const Reader& read) const;

 private:
  // One call in progress: Begin pushes the message handler and the function and counts the
  // call on the core; Finish (or Abandon, when an argument failed) ends it.
  // A Lua error while the arguments are pushed (memory, inside a protected call) unwinds it.
  struct Frame {
    lua_detail::Core* core = nullptr;
    lua_State* L = nullptr;
    int base = 0;
    int handler = 0;  // stack index of the message handler
    Frame() = default;
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    ~Frame();
  };
  bool CallFrameSlowly(const char* logPrefix, const double* args, int nargs) const;
  bool Begin(Frame& frame, LuaResult& result) const;
  void Finish(Frame& frame, int nargs, const Reader* read, LuaResult& result) const;
  static void Abandon(Frame& frame, LuaResult& result, const std::exception& e);

  LuaRef ref_;
  // Taken from ref_ once, which keeps the core alive: no call through the ref per call. Null
  // unless the value is a function (a ref's value never changes).
  lua_detail::CallGate* gate_ = nullptr;
  int slot_ = 0;
};

template <class Sig>
class LuaCallback;

// A failure inside the function is logged with its traceback and answers R's default.
template <class R, class... A>
class LuaCallback<R(A...)> {
 public:
  LuaCallback() = default;
  explicit LuaCallback(LuaFunction fn) : fn_(std::move(fn)) {}
  bool valid() const { return fn_.valid(); }

  R operator()(A... args) const {
    using Out = std::conditional_t<std::is_void_v<R>, int, std::decay_t<R>>;
    [[maybe_unused]] Out out{};
    LuaFunction::Reader read = nullptr;
    if constexpr (!std::is_void_v<R>) {
      read = [&out](lua_State* L, int first, int count) {
        if (count == 0 || lua_isnil(L, first)) return;
        try {
          out = LuaConvert<Out>::To(L, first);
        } catch (const std::exception& e) {
          Log::Error(std::string("Lua callback result: ") + e.what());
        }
      };
    }
    LuaResult r = fn_.CallWith(
        [&]([[maybe_unused]] lua_State* L) {
          (LuaConvert<std::decay_t<A>>::Push(L, args), ...);
          return static_cast<int>(sizeof...(A));
        },
        read);
    if (!r.ok && !r.disposed) Log::Error("Lua callback failed: " + r.error + "\n" + r.traceback);
    if constexpr (!std::is_void_v<R>) return out;
  }

 private:
  LuaFunction fn_;
};

}  // namespace engine
