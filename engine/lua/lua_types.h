// Builders for what an environment exposes: global tables of static functions and values, and
// engine object types whose handles get methods and properties.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/lua/lua_native.h"
#include "engine/lua/lua_surface.h"

namespace engine {

namespace lua_detail {
const std::string& ExposedTypeName(const Core& core, size_t type);
void AddMethod(Core& core, size_t type, std::string_view name, BoundNative fn);
void AddProperty(Core& core, size_t type, std::string_view name, LuaNative get, LuaNative set);
}  // namespace lua_detail

// Fills one global table (namespaced names nest: "ORVEL.Extensions"). Every member it adds is
// also described on the environment's surface, with the types its C++ signature gives (a raw
// function passes a LuaSig instead).
class LuaTableBuilder {
 public:
  LuaTableBuilder() = default;
  LuaTableBuilder(LuaRef table, LuaSurface* surface, std::string path)
      : table_(std::move(table)), surface_(surface), path_(std::move(path)) {}

  template <class F>
  LuaTableBuilder& Function(std::string_view name, F&& f) {
    Describe(name, LuaMember::Kind::Function, LuaSignatureOf<F>(false));
    SetNative(name, LuaBind(std::forward<F>(f)));
    return *this;
  }
  template <class F>
  LuaTableBuilder& Function(std::string_view name, F&& f, LuaSig sig) {
    Describe(name, LuaMember::Kind::Function, ParseLuaSig(sig.text));
    SetNative(name, LuaBind(std::forward<F>(f)));
    return *this;
  }
  LuaTableBuilder& Value(std::string_view name, const LuaValue& value) {
    DescribeValue(name, value);
    table_.Set(name, value);
    return *this;
  }
  // Describes a member the table's metatable serves (a static property); adds nothing.
  LuaTableBuilder& Describe(std::string_view name, LuaTypeName type, bool writable);
  // Describes a function the table holds already (one written in Lua).
  LuaTableBuilder& Describe(std::string_view name, LuaSig sig) {
    Describe(name, LuaMember::Kind::Function, ParseLuaSig(sig.text));
    return *this;
  }
  const LuaRef& table() const { return table_; }
  LuaSurface* surface() const { return surface_; }
  const std::string& path() const { return path_; }

 protected:
  void Describe(std::string_view name, LuaMember::Kind kind, LuaSignature signature);
  void DescribeProperty(std::string_view name, LuaTypeName type, bool known, bool writable);

 private:
  void SetNative(std::string_view name, LuaNative fn);
  void DescribeValue(std::string_view name, const LuaValue& value);
  LuaRef table_;
  LuaSurface* surface_ = nullptr;
  std::string path_;
};

// An engine object type: statics on its global table, methods (`obj:Name(...)`, the object
// first) and properties (`obj.name`) on its handles. Register bases before derived types:
// later registrations are looked up first.
template <class T>
class LuaTypeBuilder : public LuaTableBuilder {
 public:
  LuaTypeBuilder(std::shared_ptr<lua_detail::Core> core, LuaTableBuilder table, size_t type)
      : LuaTableBuilder(std::move(table)), core_(std::move(core)), type_(type) {}

  // Every method checks its self: a call without a live T first (`obj.Name()`, another type)
  // is a Lua error naming the type and the method.
  template <class F>
  LuaTypeBuilder& Method(std::string_view name, F&& f) {
    Describe(name, LuaMember::Kind::Method, LuaSignatureOf<F>(true));
    AddCheckedMethod(name, std::forward<F>(f));
    return *this;
  }
  template <class F>
  LuaTypeBuilder& Method(std::string_view name, F&& f, LuaSig sig) {
    Describe(name, LuaMember::Kind::Method, ParseLuaSig(sig.text));
    AddCheckedMethod(name, std::forward<F>(f));
    return *this;
  }
  // `get` takes T*; `set` takes T* and the value (read-only without it). A raw getter passes
  // its type as a LuaSig ("Event", "integer?").
  template <class G>
  LuaTypeBuilder& Property(std::string_view name, G&& get) {
    bool known = true;
    LuaTypeName type = LuaResultTypeOf<G>(known);
    DescribeProperty(name, std::move(type), known, false);
    AddProperty(name, LuaBind(std::forward<G>(get)), nullptr);
    return *this;
  }
  template <class G>
  LuaTypeBuilder& Property(std::string_view name, G&& get, LuaSig type) {
    DescribeProperty(name, ParseLuaType(type.text), true, false);
    AddProperty(name, LuaBind(std::forward<G>(get)), nullptr);
    return *this;
  }
  template <class G, class S>
  requires(!std::is_same_v<std::decay_t<S>, LuaSig>) LuaTypeBuilder& Property(std::string_view name,
                                                                              G&& get, S&& set) {
    bool known = true;
    LuaTypeName type = LuaResultTypeOf<G>(known);
    DescribeProperty(name, std::move(type), known, true);
    AddProperty(name, LuaBind(std::forward<G>(get)), LuaBind(std::forward<S>(set)));
    return *this;
  }
  template <class G, class S>
  LuaTypeBuilder& Property(std::string_view name, G&& get, S&& set, LuaSig type) {
    DescribeProperty(name, ParseLuaType(type.text), true, true);
    AddProperty(name, LuaBind(std::forward<G>(get)), LuaBind(std::forward<S>(set)));
    return *this;
  }

 private:
  template <class F>
  void AddCheckedMethod(std::string_view name, F&& f) {
    if (!core_) return;
    lua_detail::MethodName label{lua_detail::ExposedTypeName(*core_, type_), std::string(name)};
    lua_detail::AddMethod(*core_, type_, name,
                          lua_detail::BindMethod<T>(std::forward<F>(f), std::move(label)));
  }
  void AddMethod(std::string_view name, LuaNative fn) {
    if (core_) lua_detail::AddMethod(*core_, type_, name, lua_detail::BoundNative{std::move(fn)});
  }
  void AddProperty(std::string_view name, LuaNative get, LuaNative set) {
    if (core_) lua_detail::AddProperty(*core_, type_, name, std::move(get), std::move(set));
  }
  std::shared_ptr<lua_detail::Core> core_;
  size_t type_ = 0;
};

}  // namespace engine
