// One description per engine and system type: name, base, factory, serialized fields and
// message handlers. The document loader, Send, Instantiate copies and the script binding all
// read the same description. Describing a type is a few declarative lines:
//
//   engine::Types::Register<Spinner>("Spinner").Base<engine::Behaviour>()
//       .Field("speed", &Spinner::speed).Message("OnHit", &Spinner::OnHit);
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/message.h"

namespace engine {

class Component;
class Object;
struct ReadContext;
struct WriteContext;
struct CopyContext;

struct FieldDesc {
  std::string name;
  std::type_index valueType = typeid(void);
  // Reads a document value into the field of `owner`; false with ctx.error set on bad input.
  std::function<bool(void* owner, const nlohmann::json& value, ReadContext& ctx)> read;
  std::function<nlohmann::json(const void* owner, WriteContext& ctx)> write;
  std::function<void(void* dst, const void* src, CopyContext& ctx)> copy;
  // Address of the field inside `owner`, for the script binding.
  std::function<void*(void* owner)> address;
};

enum class TypeKind { Component, Asset, Record };

struct TypeDesc {
  std::string name;
  TypeKind kind = TypeKind::Record;
  std::type_index type = typeid(void);
  const TypeDesc* base = nullptr;
  std::vector<FieldDesc> fields;  // own fields; FindField also looks in the bases
  std::map<std::string, std::function<void(void* owner, const MessageArg&)>, std::less<>>
      messages;
  // Catch-all handler for components that answer messages by name at run time.
  std::function<bool(void* owner, std::string_view name, const MessageArg&)> anyMessage;
  std::vector<std::type_index> requires_;  // components added before this one
  bool unique = false;                     // at most one per object
  const BehaviourHooks* hooks = &kVirtualHooks;  // its per-frame hooks, for a behaviour type
  // Creates an Object of the type (components and assets); null for records.
  std::function<std::unique_ptr<Object>()> create;
  // Casts an Object of this type (or a derived one) to the address its fields use.
  std::function<void*(Object*)> fromObject;

  const FieldDesc* FindField(std::string_view field, const TypeDesc** declaring = nullptr) const;
  bool IsA(const TypeDesc* other) const;
  // Calls the most derived handler of `message`; true when one ran.
  bool Dispatch(Object* obj, std::string_view message, const MessageArg& arg) const;
  bool HasHandler(std::string_view message) const;
  // Fields with the description that declares them, bases first.
  void ForEachField(const std::function<void(const TypeDesc&, const FieldDesc&)>& fn) const;
  // The owner address a field declared by this description reads and writes.
  void* Owner(Object* obj) const { return fromObject ? fromObject(obj) : nullptr; }
};

template <class T>
class TypeBuilder;

class Types {
 public:
  // Registers (or re-describes) T under `name`. The name must be unique.
  template <class T>
  static TypeBuilder<T> Register(std::string name);
  static const TypeDesc* Find(std::string_view name);
  static const TypeDesc* Find(std::type_index type);
  template <class T>
  static const TypeDesc* Find() {
    return Find(std::type_index(typeid(T)));
  }
  // Most derived registered description of a live object.
  static const TypeDesc* Of(const Object* object);
  static std::vector<const TypeDesc*> All();

  static TypeDesc& Emplace(std::string name, std::type_index type);

 private:
  Types() = delete;
};

}  // namespace engine

#include "engine/core/serializer.h"

namespace engine {

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeDesc& desc) : desc_(desc) {}

  template <class B>
  TypeBuilder& Base() {
    static_assert(std::is_base_of_v<B, T>);
    desc_.base = Types::Find<B>();
    return *this;
  }

  template <class M>
  TypeBuilder& Field(std::string name, M T::*member) {
    FieldDesc f;
    f.name = std::move(name);
    f.valueType = typeid(M);
    f.read = [member](void* owner, const nlohmann::json& v, ReadContext& ctx) {
      return Serializer<M>::Read(static_cast<T*>(owner)->*member, v, ctx);
    };
    f.write = [member](const void* owner, WriteContext& ctx) {
      return Serializer<M>::Write(static_cast<const T*>(owner)->*member, ctx);
    };
    f.copy = [member](void* dst, const void* src, CopyContext& ctx) {
      Serializer<M>::Copy(static_cast<T*>(dst)->*member, static_cast<const T*>(src)->*member,
                          ctx);
    };
    f.address = [member](void* owner) -> void* { return &(static_cast<T*>(owner)->*member); };
    for (auto& existing : desc_.fields) {
      if (existing.name == f.name) {
        existing = std::move(f);
        return *this;
      }
    }
    desc_.fields.push_back(std::move(f));
    return *this;
  }

  TypeBuilder& Message(std::string name, void (T::*fn)(const MessageArg&)) {
    desc_.messages[std::move(name)] = [fn](void* owner, const MessageArg& arg) {
      (static_cast<T*>(owner)->*fn)(arg);
    };
    return *this;
  }
  TypeBuilder& Message(std::string name, void (T::*fn)()) {
    desc_.messages[std::move(name)] = [fn](void* owner, const MessageArg&) {
      (static_cast<T*>(owner)->*fn)();
    };
    return *this;
  }
  TypeBuilder& AnyMessage(bool (T::*fn)(std::string_view, const MessageArg&)) {
    desc_.anyMessage = [fn](void* owner, std::string_view name, const MessageArg& arg) {
      return (static_cast<T*>(owner)->*fn)(name, arg);
    };
    return *this;
  }

  template <class C>
  TypeBuilder& Requires() {
    desc_.requires_.push_back(typeid(C));
    return *this;
  }
  TypeBuilder& Unique() {
    desc_.unique = true;
    return *this;
  }

  TypeDesc& desc() { return desc_; }

 private:
  TypeDesc& desc_;
};

template <class T>
TypeBuilder<T> Types::Register(std::string name) {
  TypeDesc& d = Emplace(std::move(name), typeid(T));
  // is_base_of accepts an incomplete base: a T that is not a component leaves it incomplete here.
  if constexpr (std::is_base_of_v<Component, T>) {
    d.kind = TypeKind::Component;
  } else if constexpr (std::is_base_of_v<Object, T>) {
    d.kind = TypeKind::Asset;
  } else {
    d.kind = TypeKind::Record;
  }
  if constexpr (std::is_base_of_v<Object, T>) {
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
      d.create = []() -> std::unique_ptr<Object> { return std::make_unique<T>(); };
    }
    d.fromObject = [](Object* o) -> void* { return dynamic_cast<T*>(o); };
  }
  if constexpr (std::is_base_of_v<Behaviour, T>) d.hooks = detail::HooksOf<T>();
  return TypeBuilder<T>(d);
}

}  // namespace engine
