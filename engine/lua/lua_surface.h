// What an environment exposes, as scripts and editors see it: every global table, function,
// value, type, method and field with argument and result types. The registration calls record
// it while they build the binding, so the description is the binding's own.
//
// Types come from the C++ signatures where they say enough (numbers, strings, vectors, engine
// objects, records, optionals, lists). A raw function (taking the Lua state) says nothing: its
// registration passes a LuaSig text, "(name: type, name?: type) -> type, type".
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/value_types.h"
#include "engine/lua/lua_ref.h"

struct lua_State;

namespace engine {

// A script-side type: a plain name ("integer", "Vec3", "string[]") or a host type, named by
// what the surface exposes it as when printed.
struct LuaTypeName {
  std::string name;
  std::optional<std::type_index> host;
  int arrays = 0;         // host type as a list, this many levels
  bool optional = false;  // nil allowed
  // Throws a null pointer of the host type, so that an unexposed type is named by its nearest
  // exposed base.
  std::function<void()> throwSelf;
};

struct LuaParam {
  std::string name;
  LuaTypeName type;
};

struct LuaSignature {
  std::vector<LuaParam> params;
  std::vector<LuaTypeName> results;
  bool known = true;  // false: a raw function registered without a LuaSig
};

// A description of a raw function's arguments and results, or of a raw property's type.
struct LuaSig {
  explicit LuaSig(std::string_view t) : text(t) {}
  std::string_view text;
};

struct LuaMember {
  enum class Kind { Function, Method, Value, Property };
  Kind kind = Kind::Function;
  std::string name;
  LuaSignature signature;  // functions and methods
  LuaTypeName type;        // values and properties
  bool writable = false;   // properties
  bool known = true;       // properties: false when a raw getter was not described
};

struct LuaSurfaceTable {
  enum class Kind { Table, Type, Record };
  std::string path;  // "Time", "ORVEL.Extensions", "" for the globals
  Kind kind = Kind::Table;
  std::optional<std::type_index> host;
  // For types: throws a null T*, and tells whether a thrower's pointer converts to T* (so the
  // surface finds exposed bases without the type registry knowing them).
  std::function<void()> throwSelf;
  std::function<bool(const std::function<void()>&)> catches;
  std::vector<LuaMember> members;
  const LuaMember* Find(std::string_view name) const;
};

template <class T>
void MarkHostType(LuaSurfaceTable& table) {
  table.host = std::type_index(typeid(T));
  table.throwSelf = [] { throw static_cast<T*>(nullptr); };
  table.catches = [](const std::function<void()>& thrower) {
    try {
      thrower();
    } catch (T*) {
      return true;
    } catch (...) {
    }
    return false;
  };
}

class LuaSurface {
 public:
  LuaSurfaceTable& Table(std::string_view path);
  template <class T>
  void MarkType(std::string_view path, LuaSurfaceTable::Kind kind) {
    LuaSurfaceTable& t = Table(path);
    t.kind = kind;
    MarkHostType<T>(t);
  }
  // Adds or replaces the member of that name and kind.
  void Add(std::string_view path, LuaMember member);
  const std::vector<LuaSurfaceTable>& tables() const { return tables_; }
  const LuaSurfaceTable* Find(std::string_view path) const;

  // The script name of a type: host types by their exposed table, else by their nearest
  // exposed base, else "any".
  std::string NameOf(const LuaTypeName& type) const;
  // The exposed base of an exposed type, "" when none.
  std::string BaseOf(const LuaSurfaceTable& table) const;

  // Every table and member, one per line, for people.
  std::string Text() const;
  // The same as Lua type annotations (---@class, ---@field, ---@param, ---@return) for editors.
  std::string Annotations() const;

 private:
  std::vector<LuaSurfaceTable> tables_;
  std::map<std::string, std::size_t, std::less<>> byPath_;
};

LuaSignature ParseLuaSig(std::string_view text);
// The globals every environment has from the binding itself: IsNull and the waits.
void DescribeBuiltins(LuaSurface& surface);
// A raw property's type text ("Event", "integer?").
LuaTypeName ParseLuaType(std::string_view text);

// --- types from C++ ---------------------------------------------------------------------------

// Specialise for a by-value type whose conversion makes a table of a known shape.
template <class T, class Enable = void>
struct LuaTypeNaming {
  static LuaTypeName Name();
};

template <class T>
LuaTypeName LuaTypeOf() {
  return LuaTypeNaming<std::remove_cvref_t<T>>::Name();
}

namespace lua_detail {
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {
  using element_type = void;
};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using element_type = T;
};
template <class T>
struct IsFunction : std::false_type {};
template <class S>
struct IsFunction<std::function<S>> : std::true_type {};

inline LuaTypeName Plain(const char* name) {
  return LuaTypeName{name, std::nullopt, 0, false, nullptr};
}
template <class T>
LuaTypeName Host(bool optional) {
  return LuaTypeName{"", std::type_index(typeid(T)), 0, optional,
                     [] { throw static_cast<T*>(nullptr); }};
}
}  // namespace lua_detail

template <class T, class Enable>
LuaTypeName LuaTypeNaming<T, Enable>::Name() {
  using namespace lua_detail;
  if constexpr (std::is_same_v<T, bool>) {
    return Plain("boolean");
  } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    return Plain("integer");
  } else if constexpr (std::is_floating_point_v<T>) {
    return Plain("number");
  } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view> ||
                       std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
    return Plain("string");
  } else if constexpr (std::is_same_v<T, Vec2>) {
    return Plain("Vec2");
  } else if constexpr (std::is_same_v<T, Vec3>) {
    return Plain("Vec3");
  } else if constexpr (std::is_same_v<T, Vec4>) {
    return Plain("Vec4");
  } else if constexpr (std::is_same_v<T, Quat>) {
    return Plain("Quat");
  } else if constexpr (std::is_same_v<T, Color>) {
    return Plain("Color");
  } else if constexpr (std::is_same_v<T, Wait>) {
    return Plain("Wait");
  } else if constexpr (std::is_same_v<T, LuaRef> || std::is_same_v<T, LuaValue>) {
    return Plain("any");
  } else if constexpr (std::is_same_v<T, std::nullptr_t> || std::is_same_v<T, std::monostate>) {
    return Plain("nil");
  } else if constexpr (IsOptional<T>::value) {
    LuaTypeName inner = LuaTypeOf<typename T::value_type>();
    inner.optional = true;
    return inner;
  } else if constexpr (IsVector<T>::value) {
    LuaTypeName inner = LuaTypeOf<typename T::value_type>();
    if (inner.host) {
      ++inner.arrays;
    } else {
      inner.name += "[]";
    }
    inner.optional = false;
    return inner;
  } else if constexpr (IsShared<T>::value) {
    return Host<std::remove_cv_t<typename T::element_type>>(true);
  } else if constexpr (IsRef<T>::value) {
    return Host<std::remove_cv_t<typename IsRef<T>::element_type>>(true);
  } else if constexpr (std::is_pointer_v<T> && std::is_class_v<std::remove_pointer_t<T>>) {
    return Host<std::remove_cv_t<std::remove_pointer_t<T>>>(true);
  } else if constexpr (IsFunction<T>::value) {
    return Plain("function");
  } else if constexpr (std::is_class_v<T>) {
    return Plain("table");
  } else {
    return Plain("any");
  }
}

namespace lua_detail {

template <class... A>
std::vector<LuaParam> ParamsOf() {
  std::vector<LuaParam> params;
  (params.push_back(LuaParam{"arg" + std::to_string(params.size() + 1), LuaTypeOf<A>()}), ...);
  return params;
}

template <class R>
std::vector<LuaTypeName> ResultsOf() {
  if constexpr (std::is_void_v<R>) {
    return {};
  } else {
    return {LuaTypeOf<R>()};
  }
}

template <class R, class... A>
LuaSignature SignatureFrom(std::function<R(A...)>*, bool dropSelf) {
  LuaSignature s;
  if constexpr (sizeof...(A) == 1 && (std::is_same_v<std::remove_cvref_t<A>, lua_State*> && ...)) {
    s.known = false;
    return s;
  } else {
    s.params = ParamsOf<A...>();
    s.results = ResultsOf<R>();
    if (dropSelf && !s.params.empty()) s.params.erase(s.params.begin());
    for (std::size_t i = 0; i < s.params.size(); ++i)
      s.params[i].name = "arg" + std::to_string(i + 1);
    return s;
  }
}

template <class R, class T, class... A>
LuaSignature MemberSignature(R (T::*)(A...)) {
  return LuaSignature{ParamsOf<A...>(), ResultsOf<R>(), true};
}
template <class R, class T, class... A>
LuaSignature MemberSignature(R (T::*)(A...) const) {
  return LuaSignature{ParamsOf<A...>(), ResultsOf<R>(), true};
}

}  // namespace lua_detail

// The signature of a callable as LuaBind binds it; `method`: its first argument is the object.
template <class F>
LuaSignature LuaSignatureOf(bool method) {
  using D = std::decay_t<F>;
  if constexpr (std::is_member_function_pointer_v<D>) {
    return lua_detail::MemberSignature(D{});
  } else if constexpr (requires { std::function{std::declval<D>()}; }) {
    using Signature = decltype(std::function{std::declval<D>()});
    return lua_detail::SignatureFrom(static_cast<Signature*>(nullptr), method);
  } else {
    LuaSignature s;
    s.known = false;
    return s;
  }
}

// The type a property getter answers.
template <class G>
LuaTypeName LuaResultTypeOf(bool& known) {
  LuaSignature s = LuaSignatureOf<G>(true);
  known = s.known;
  if (!s.known || s.results.empty()) return lua_detail::Plain("any");
  return s.results.front();
}

}  // namespace engine
