// C++ callables as Lua functions. Arguments are converted with LuaConvert; a conversion failure
// or any C++ exception becomes a Lua error raised after every C++ local is gone.
#pragma once

#include <functional>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/lua/lua_convert.h"

namespace engine {

// Raw form: reads its arguments from the stack, pushes results and answers their count. May
// throw; must not raise Lua errors itself (use the LuaConvert To functions, which throw).
using LuaNative = std::function<int(lua_State*)>;

namespace lua_detail {

// Pushes `fn` as a Lua closure that owns it.
void PushNative(lua_State* L, LuaNative fn);

template <class R, class... A, class F, std::size_t... I>
int InvokeTyped(lua_State* L, const F& fn, std::index_sequence<I...>) {
  // Braced initialisation converts the arguments left to right.
  std::tuple<std::decay_t<A>...> args{
      LuaConvert<std::decay_t<A>>::To(L, static_cast<int>(I) + 1)...};
  if constexpr (std::is_void_v<R>) {
    std::apply(fn, args);
    return 0;
  } else {
    LuaConvert<std::decay_t<R>>::Push(L, std::apply(fn, args));
    return 1;
  }
}

template <class R, class... A>
LuaNative BindTyped(std::function<R(A...)> fn) {
  if constexpr (std::is_same_v<std::function<R(A...)>, LuaNative>) {
    return fn;
  } else {
    return [fn = std::move(fn)](lua_State* L) -> int {
      return InvokeTyped<R, A...>(L, fn, std::index_sequence_for<A...>{});
    };
  }
}

// The same for a callable kept as it is (one indirection less per call).
template <class F, class R, class... A>
LuaNative BindCallable(F f, std::function<R(A...)>*) {
  if constexpr (std::is_same_v<std::function<R(A...)>, LuaNative>) {
    return LuaNative(std::move(f));
  } else {
    return [f = std::move(f)](lua_State* L) -> int {
      return InvokeTyped<R, A...>(L, f, std::index_sequence_for<A...>{});
    };
  }
}

template <class T>
T* CheckSelf(T* self) {
  if (!self) throw LuaArgError("method called without its object (use ':')");
  return self;
}

}  // namespace lua_detail

template <class R, class T, class... A>
LuaNative LuaBindMember(R (T::*pm)(A...)) {
  return lua_detail::BindTyped(std::function<R(T*, A...)>([pm](T* self, A... a) -> R {
    return (lua_detail::CheckSelf(self)->*pm)(std::forward<A>(a)...);
  }));
}
template <class R, class T, class... A>
LuaNative LuaBindMember(R (T::*pm)(A...) const) {
  return lua_detail::BindTyped(std::function<R(T*, A...)>([pm](T* self, A... a) -> R {
    return (lua_detail::CheckSelf(self)->*pm)(std::forward<A>(a)...);
  }));
}

// Any callable with a fixed signature (lambda, function pointer, member function pointer whose
// object comes first, as `obj:Method()` passes it) as a LuaNative.
template <class F>
LuaNative LuaBind(F&& f) {
  using D = std::decay_t<F>;
  if constexpr (std::is_member_function_pointer_v<D>) {
    return LuaBindMember(f);
  } else {
    using Signature = decltype(std::function{f});
    return lua_detail::BindCallable(D(std::forward<F>(f)), static_cast<Signature*>(nullptr));
  }
}

}  // namespace engine
