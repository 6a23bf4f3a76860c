// Plain-object singleton created on first use. Main thread only.
#pragma once

#include <memory>

#include "engine/core/engine.h"

namespace mossbay {

template <class T>
class Singleton {
 public:
  virtual ~Singleton() = default;

  // Builds the object on first use, stores it, then runs Init (which sees the same object).
  static T* Instance() {
    auto& slot = Slot();
    if (!slot) {
      slot = std::make_shared<T>();
      slot->Init();
    }
    return slot.get();
  }
  // Forgets the stored object without Dispose. Holders of InstanceShared keep it alive.
  static void Release() { Slot().reset(); }
  static std::shared_ptr<T> InstanceShared() {
    Instance();
    return Slot();
  }
  static bool HasInstance() { return static_cast<bool>(Slot()); }

  virtual void Init() {}
  virtual void Dispose() = 0;

 private:
  static std::shared_ptr<T>& Slot() {
    return engine::StaticReset::Hold([] { return std::shared_ptr<T>{}; });
  }
};

}  // namespace mossbay
