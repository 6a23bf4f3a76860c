// C++ callables as Lua functions. Arguments are converted with LuaConvert; a conversion failure
// or any C++ exception becomes a Lua error raised after every C++ local is gone.
#pragma once

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/lua/lua_convert.h"

namespace engine {

// Raw form: reads its arguments from the stack, pushes results and answers their count. May
// throw; must not raise Lua errors itself (use the LuaConvert To functions, which throw).
using LuaNative = std::function<int(lua_State*)>;

namespace lua_detail {

// Pushes `fn` as a Lua closure that owns it. With `direct`, the closure runs that entry instead,
// which finds the callable `fn` wraps (`target` answers where it is) as its second upvalue.
void PushNative(lua_State* L, LuaNative fn, lua_CFunction direct = nullptr,
                const void* (*target)(const LuaNative&) = nullptr);

// A LuaNative together with an entry that calls its callable of type Fn with no std::function in
// between (null when there is none).
struct BoundNative {
  LuaNative fn;
  lua_CFunction direct = nullptr;
  const void* (*target)(const LuaNative&) = nullptr;
};

// The state's environment is still usable from a native entry.
bool NativeUsable(lua_State* L);
// Raise the error of a disposed environment, or `message` where the caller stands.
int RaiseDisposed(lua_State* L);
int RaiseNativeError(lua_State* L, const char* message);

// Runs the C++ side with every local confined here; answers -1 with the message in `buf`.
// Lua's own errors (exceptions of its C++ build) pass on to the protected call that awaits them.
template <class Fn>
int RunDirect(lua_State* L, const Fn& fn, char* buf, size_t size) {
  try {
    return fn(L);
  } catch (const std::exception& e) {
    std::snprintf(buf, size, "%s", e.what());
  }
  return -1;
}

// The entry of a callable of type Fn held by a LuaNative. No C++ object is alive when the error
// is raised.
template <class Fn>
int DirectEntry(lua_State* L) {
  if (!NativeUsable(L)) return RaiseDisposed(L);
  const Fn& fn = *static_cast<const Fn*>(lua_touserdata(L, lua_upvalueindex(2)));
  char message[1024];
  const int n = RunDirect(L, fn, message, sizeof message);
  if (n >= 0) return n;
  return RaiseNativeError(L, message);
}

template <class Fn>
BoundNative BindDirect(Fn fn) {
  BoundNative b;
  b.fn = LuaNative(std::move(fn));
  b.direct = &DirectEntry<Fn>;
  b.target = [](const LuaNative& f) -> const void* { return f.target<Fn>(); };
  return b;
}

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

// Names a method in the error raised when it is called without its object.
struct MethodName {
  std::string type;
  std::string method;
};
[[noreturn]] void ThrowBadSelf(lua_State* L, const MethodName& name, const char* got);
// The live engine object at index 1, or the named error.
Object* SelfObject(lua_State* L, const MethodName& name);

template <class U>
U* SelfAs(lua_State* L, const MethodName& name) {
  Object* o = SelfObject(L, name);
  if constexpr (std::is_same_v<std::remove_cv_t<U>, Object>) {
    return o;
  } else {
    if constexpr (std::is_polymorphic_v<U> && !std::is_final_v<U>) {
      if (typeid(*o) == typeid(U)) return static_cast<U*>(o);
    }
    auto* u = dynamic_cast<U*>(o);
    if (!u) ThrowBadSelf(L, name, "an object of another type");
    return u;
  }
}

// Self at index 1 as T (the exposed type), handed to the callable as U*; the rest from 2 on.
template <class T, class R, class U, class... A, class F, std::size_t... I>
int InvokeWithSelf(lua_State* L, const F& fn, const MethodName& name, std::index_sequence<I...>) {
  using Check = std::conditional_t<std::is_base_of_v<U, T>, T, U>;
  U* self = SelfAs<Check>(L, name);
  std::tuple<std::decay_t<A>...> args{
      LuaConvert<std::decay_t<A>>::To(L, static_cast<int>(I) + 2)...};
  if constexpr (std::is_void_v<R>) {
    std::apply([&](auto&... a) { fn(self, a...); }, args);
    return 0;
  } else {
    LuaConvert<std::decay_t<R>>::Push(
        L, std::apply([&](auto&... a) -> R { return fn(self, a...); }, args));
    return 1;
  }
}

template <class T, class F, class R, class U, class... A>
BoundNative BindWithSelf(F f, MethodName name, std::function<R(U*, A...)>*) {
  return BindDirect([f = std::move(f), name = std::move(name)](lua_State* L) -> int {
    return InvokeWithSelf<T, R, U, A...>(L, f, name, std::index_sequence_for<A...>{});
  });
}

template <class T, class R, class U, class... A>
BoundNative BindMethodMember(R (U::*pm)(A...), MethodName name) {
  auto call = [pm](U* self, A... a) -> R { return (self->*pm)(std::forward<A>(a)...); };
  return BindWithSelf<T>(call, std::move(name), static_cast<std::function<R(U*, A...)>*>(nullptr));
}
template <class T, class R, class U, class... A>
BoundNative BindMethodMember(R (U::*pm)(A...) const, MethodName name) {
  auto call = [pm](U* self, A... a) -> R { return (self->*pm)(std::forward<A>(a)...); };
  return BindWithSelf<T>(call, std::move(name), static_cast<std::function<R(U*, A...)>*>(nullptr));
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

namespace lua_detail {

template <class Sig>
struct FirstIsObjectPointer : std::false_type {};
template <class R, class U, class... A>
struct FirstIsObjectPointer<std::function<R(U*, A...)>>
    : std::bool_constant<std::is_base_of_v<Object, std::remove_cv_t<U>>> {};
template <class... A>
struct FirstIsObjectPointer<std::function<int(lua_State*, A...)>> : std::false_type {};

// A method of the exposed type T: every form checks its self (a live T at index 1) first.
template <class T, class F>
BoundNative BindMethod(F&& f, MethodName name) {
  using D = std::decay_t<F>;
  if constexpr (std::is_member_function_pointer_v<D>) {
    return BindMethodMember<T>(f, std::move(name));
  } else {
    using Signature = decltype(std::function{f});
    if constexpr (FirstIsObjectPointer<Signature>::value) {
      return BindWithSelf<T>(D(std::forward<F>(f)), std::move(name),
                             static_cast<Signature*>(nullptr));
    } else {
      // Raw natives and callables taking something else first: the check runs before them.
      LuaNative inner = LuaBind(std::forward<F>(f));
      BoundNative b;
      b.fn = [inner = std::move(inner), name = std::move(name)](lua_State* L) -> int {
        SelfAs<T>(L, name);
        return inner(L);
      };
      return b;
    }
  }
}

}  // namespace lua_detail

}  // namespace engine
