// Lua functions held by C++: LuaFunction answers every result as LuaValues; LuaCallback<Sig>
// is the typed form, used like a std::function. Both do nothing once the environment is gone.
#pragma once

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/log.h"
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
  explicit LuaFunction(LuaRef ref) : ref_(std::move(ref)), core_(ref_.core()), slot_(ref_.slot()) {}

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
  // The same, dropping the function's results (the per-frame calls want none).
  template <class... A>
  LuaResult Invoke(const A&... args) const {
    if constexpr (sizeof...(A) == 0) {
      return InvokePacked(nullptr, nullptr, 0);
    } else {
      const std::tuple<const A&...> packed(args...);
      return InvokePacked(&PushPacked<A...>, &packed, static_cast<int>(sizeof...(A)));
    }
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
  // Invoke in one piece: `push` pushes the arguments `args` points at (it may throw).
  using PackedPusher = void (*)(lua_State* L, const void* args);
  template <class... A>
  static void PushPacked(lua_State* L, const void* args) {
    std::apply([L](const A&... a) { (LuaConvert<std::decay_t<A>>::Push(L, a), ...); },
               *static_cast<const std::tuple<const A&...>*>(args));
  }
  LuaResult InvokePacked(PackedPusher push, const void* args, int nargs) const;
  bool Begin(Frame& frame, LuaResult& result) const;
  void Finish(Frame& frame, int nargs, const Reader* read, LuaResult& result) const;
  static void Abandon(Frame& frame, LuaResult& result, const std::exception& e);

  LuaRef ref_;
  // Taken from ref_ once, which keeps the core alive: no call through the ref per call.
  lua_detail::Core* core_ = nullptr;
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
