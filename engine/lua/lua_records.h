// Plain C++ records shared by std::shared_ptr (catalogue entries, sprite rectangles, game
// states) as script values: a userdata that shares ownership, with the fields, properties and
// methods its exposure lists. Records of a type compare equal when they are the same record.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

#include "engine/lua/lua_types.h"

namespace engine {

namespace lua_detail {
// Registers the record type (once per environment); the global table `name` holds its statics.
void AddRecordType(Core& core, std::string_view name, std::type_index type);
void AddRecordMember(Core& core, std::type_index type, std::string_view name, LuaNative get,
                     LuaNative set, bool method);
// Throws LuaArgError for a type that was not exposed; nil for null.
void PushRecord(lua_State* L, std::shared_ptr<void> record, std::type_index type);
// Drops every setter of the record type registered so far (its members become read-only).
void DropRecordSetters(Core& core, std::type_index type);
// Throws, naming the record type and `method`, unless index 1 holds a record of `type`.
void CheckRecordSelf(lua_State* L, std::type_index type, const std::string& method);
// Null for nil; throws for anything but a record of exactly `type`.
std::shared_ptr<void> ToRecord(lua_State* L, int index, std::type_index type);

template <class T>
inline constexpr bool kIsRecord =
    std::is_class_v<T> && !std::is_base_of_v<Object, T> && !std::is_same_v<T, lua_State>;
}  // namespace lua_detail

template <class T>
struct LuaConvert<std::shared_ptr<T>, std::enable_if_t<lua_detail::kIsRecord<T>>> {
  static void Push(lua_State* L, const std::shared_ptr<T>& v) {
    lua_detail::PushRecord(L, std::const_pointer_cast<std::remove_const_t<T>>(v),
                           typeid(std::remove_const_t<T>));
  }
  static std::shared_ptr<T> To(lua_State* L, int i) {
    return std::static_pointer_cast<T>(lua_detail::ToRecord(L, i, typeid(std::remove_const_t<T>)));
  }
};
template <class T>
struct LuaConvert<T*, std::enable_if_t<lua_detail::kIsRecord<T>>> {
  static T* To(lua_State* L, int i) {
    return static_cast<T*>(lua_detail::ToRecord(L, i, typeid(std::remove_const_t<T>)).get());
  }
};

// Members of a record type: `Field` reads and writes a data member, `Property` and `Method`
// take the record first (as `rec:Method()` passes it).
template <class T>
class LuaRecordBuilder : public LuaTableBuilder {
 public:
  LuaRecordBuilder(std::shared_ptr<lua_detail::Core> core, LuaTableBuilder table)
      : LuaTableBuilder(std::move(table)), core_(std::move(core)) {}

  template <class M>
  LuaRecordBuilder& Field(std::string_view name, M T::*member) {
    using V = std::decay_t<M>;
    LuaNative get = [member](lua_State* L) -> int {
      LuaConvert<V>::Push(L, Self(L)->*member);
      return 1;
    };
    LuaNative set = [member](lua_State* L) -> int {
      Self(L)->*member = LuaConvert<V>::To(L, 2);
      return 0;
    };
    DescribeProperty(name, LuaTypeOf<V>(), true, true);
    Add(name, std::move(get), std::move(set), false);
    return *this;
  }
  template <class G>
  LuaRecordBuilder& Property(std::string_view name, G&& get) {
    bool known = true;
    LuaTypeName type = LuaResultTypeOf<G>(known);
    DescribeProperty(name, std::move(type), known, false);
    Add(name, LuaBind(std::forward<G>(get)), nullptr, false);
    return *this;
  }
  template <class G>
  LuaRecordBuilder& Property(std::string_view name, G&& get, LuaSig type) {
    DescribeProperty(name, ParseLuaType(type.text), true, false);
    Add(name, LuaBind(std::forward<G>(get)), nullptr, false);
    return *this;
  }
  template <class G, class S>
  requires(!std::is_same_v<std::decay_t<S>, LuaSig>)
      LuaRecordBuilder& Property(std::string_view name, G&& get, S&& set) {
    bool known = true;
    LuaTypeName type = LuaResultTypeOf<G>(known);
    DescribeProperty(name, std::move(type), known, true);
    Add(name, LuaBind(std::forward<G>(get)), LuaBind(std::forward<S>(set)), false);
    return *this;
  }
  template <class G, class S>
  LuaRecordBuilder& Property(std::string_view name, G&& get, S&& set, LuaSig type) {
    DescribeProperty(name, ParseLuaType(type.text), true, true);
    Add(name, LuaBind(std::forward<G>(get)), LuaBind(std::forward<S>(set)), false);
    return *this;
  }
  // A call without the record first (`rec.Name()`) is a Lua error naming type and method.
  // Every field and property registered so far becomes read-only in this environment.
  LuaRecordBuilder& ReadOnly() {
    if (core_) lua_detail::DropRecordSetters(*core_, typeid(T));
    return *this;
  }
  template <class F>
  LuaRecordBuilder& Method(std::string_view name, F&& f) {
    Describe(name, LuaMember::Kind::Method, LuaSignatureOf<F>(true));
    AddCheckedMethod(name, std::forward<F>(f));
    return *this;
  }
  template <class F>
  LuaRecordBuilder& Method(std::string_view name, F&& f, LuaSig sig) {
    Describe(name, LuaMember::Kind::Method, ParseLuaSig(sig.text));
    AddCheckedMethod(name, std::forward<F>(f));
    return *this;
  }

 private:
  template <class F>
  void AddCheckedMethod(std::string_view name, F&& f) {
    LuaNative inner = LuaBind(std::forward<F>(f));
    Add(
        name,
        [inner = std::move(inner), method = std::string(name)](lua_State* L) -> int {
          lua_detail::CheckRecordSelf(L, typeid(T), method);
          return inner(L);
        },
        nullptr, true);
  }
  static T* Self(lua_State* L) {
    T* self = LuaConvert<T*>::To(L, 1);
    if (!self) throw LuaArgError("record member used without its record");
    return self;
  }
  void Add(std::string_view name, LuaNative get, LuaNative set, bool method) {
    if (core_)
      lua_detail::AddRecordMember(*core_, typeid(T), name, std::move(get), std::move(set), method);
  }
  std::shared_ptr<lua_detail::Core> core_;
};

}  // namespace engine
