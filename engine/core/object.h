// Base of everything the engine owns, and the weak handle that tests whether it still lives.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

using InstanceId = std::int64_t;

class Object;

namespace detail {
// Shared between an object and its handles; cleared when the object is gone.
struct Life {
  Object* object = nullptr;
};
}  // namespace detail

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  InstanceId GetInstanceId() const { return id_; }
  const std::string& name() const { return name_; }
  void SetName(std::string_view name) { name_ = std::string(name); }

  // True once Destroy was asked for; lookups skip such objects though handles stay live.
  bool IsMarkedForDestroy() const { return marked_; }

  const std::shared_ptr<detail::Life>& life() const { return life_; }

 protected:
  // Ends the object's life for its handles before the destructor runs.
  void KillHandles();

 private:
  friend class World;
  friend void MarkForDestroy(Object*);
  InstanceId id_;
  std::string name_;
  bool marked_ = false;
  std::shared_ptr<detail::Life> life_;
};

// Weak handle. Live while the object has not been destroyed; never dangles.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : ptr_(object) {
    if (object) life_ = static_cast<const Object*>(object)->life();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  // The object, or null once it was destroyed.
  T* get() const { return (life_ && life_->object) ? ptr_ : nullptr; }
  bool live() const { return get() != nullptr; }
  explicit operator bool() const { return live(); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }

  // Live and not marked for destruction.
  bool usable() const {
    T* p = get();
    return p && !static_cast<const Object*>(p)->IsMarkedForDestroy();
  }

  void reset() {
    life_.reset();
    ptr_ = nullptr;
  }

  template <class U>
  bool operator==(const Ref<U>& other) const {
    return static_cast<const void*>(get()) == static_cast<const void*>(other.get());
  }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* p) const { return get() == p; }

 private:
  std::shared_ptr<detail::Life> life_;
  T* ptr_ = nullptr;
};

template <class T, class U>
Ref<T> RefCast(const Ref<U>& r) {
  return Ref<T>(dynamic_cast<T*>(r.get()));
}

}  // namespace engine
