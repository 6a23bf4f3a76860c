/*
 * Gives each object a unique id and a shared life record, cleared on destruction so that handles
 * read null.
 */
#include "engine/core/object.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<InstanceId> g_nextId{1};
}

Object::Object() : id_(g_nextId++), life_(std::make_shared<detail::Life>()) { life_->object = this; }

Object::~Object() { KillHandles(); }

void Object::KillHandles() {
  if (life_) life_->object = nullptr;
}

}  // namespace engine
