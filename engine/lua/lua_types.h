// Builders for what an environment exposes: global tables of static functions and values, and
// engine object types whose handles get methods and properties.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/lua/lua_native.h"

namespace engine {

namespace lua_detail {
const std::string& ExposedTypeName(const Core& core, size_t type);
void AddMethod(Core& core, size_t type, std::string_view name, LuaNative fn);
void AddProperty(Core& core, size_t type, std::string_view name, LuaNative get, LuaNative set);
}  // namespace lua_detail

// Fills one global table (namespaced names nest: "ORVEL.Extensions").
class LuaTableBuilder {
 public:
  LuaTableBuilder() = default;
  explicit LuaTableBuilder(LuaRef table) : table_(std::move(table)) {}

  template <class F>
  LuaTableBuilder& Function(std::string_view name, F&& f) {
    SetNative(name, LuaBind(std::forward<F>(f)));
    return *this;
  }
  LuaTableBuilder& Value(std::string_view name, const LuaValue& value) {
    table_.Set(name, value);
    return *this;
  }
  const LuaRef& table() const { return table_; }

 private:
  void SetNative(std::string_view name, LuaNative fn);
  LuaRef table_;
};

// An engine object type: statics on its global table, methods (`obj:Name(...)`, the object
// first) and properties (`obj.name`) on its handles. Register bases before derived types:
// later registrations are looked up first.
template <class T>
class LuaTypeBuilder : public LuaTableBuilder {
 public:
  LuaTypeBuilder(std::shared_ptr<lua_detail::Core> core, LuaRef table, size_t type)
      : LuaTableBuilder(std::move(table)), core_(std::move(core)), type_(type) {}

  // Every method checks its self: a call without a live T first (`obj.Name()`, another type)
  // is a Lua error naming the type and the method.
  template <class F>
  LuaTypeBuilder& Method(std::string_view name, F&& f) {
    if (!core_) return *this;
    lua_detail::MethodName label{lua_detail::ExposedTypeName(*core_, type_), std::string(name)};
    lua_detail::AddMethod(*core_, type_, name,
                          lua_detail::BindMethod<T>(std::forward<F>(f), std::move(label)));
    return *this;
  }
  // `get` takes T*; `set` takes T* and the value (read-only without it).
  template <class G>
  LuaTypeBuilder& Property(std::string_view name, G&& get) {
    if (core_) lua_detail::AddProperty(*core_, type_, name, LuaBind(std::forward<G>(get)), nullptr);
    return *this;
  }
  template <class G, class S>
  LuaTypeBuilder& Property(std::string_view name, G&& get, S&& set) {
    if (core_) {
      lua_detail::AddProperty(*core_, type_, name, LuaBind(std::forward<G>(get)),
                              LuaBind(std::forward<S>(set)));
    }
    return *this;
  }

 private:
  std::shared_ptr<lua_detail::Core> core_;
  size_t type_ = 0;
};

}  // namespace engine
