/*
 * Stores the type descriptions and looks them up by name or C++ type. Registration goes through
 * Emplace, which creates or reuses an entry; lookups of fields, handlers and ancestry then follow
 * the base pointers from the most derived type upwards.
 */
#include "engine/core/type_registry.h"

#include <unordered_map>

#include "engine/core/object.h"

namespace engine {
namespace {

struct Registry {
  std::vector<std::unique_ptr<TypeDesc>> all;
  std::map<std::string, TypeDesc*, std::less<>> byName;
  std::unordered_map<std::type_index, TypeDesc*> byType;
};

Registry& R() {
  // Built on first use, so registrations made during static initialization work in whatever order
  // the files run.
  static Registry r;
  return r;
}

}  // namespace

// A derived field hides a base field of the same name. The declaring type matters because its
// fromObject gives the address the field expects.
const FieldDesc* TypeDesc::FindField(std::string_view field, const TypeDesc** declaring) const {
  for (const TypeDesc* d = this; d; d = d->base) {
    for (const auto& f : d->fields) {
      if (f.name == field) {
        if (declaring) *declaring = d;
        return &f;
      }
    }
  }
  return nullptr;
}

bool TypeDesc::IsA(const TypeDesc* other) const {
  for (const TypeDesc* d = this; d; d = d->base) {
    if (d == other) return true;
  }
  return false;
}

bool TypeDesc::Dispatch(Object* obj, std::string_view message, const MessageArg& arg) const {
  for (const TypeDesc* d = this; d; d = d->base) {
    auto it = d->messages.find(message);
    if (it != d->messages.end()) {
      it->second(d->fromObject(obj), arg);
      return true;
    }
    // The catch-all runs after the named handlers of its own type but before any base handler;
    // returning false lets the search go on.
    if (d->anyMessage && d->anyMessage(d->fromObject(obj), message, arg)) return true;
  }
  return false;
}

bool TypeDesc::HasHandler(std::string_view message) const {
  for (const TypeDesc* d = this; d; d = d->base) {
    // A catch-all counts as a handler even though it may decline the message when called.
    if (d->messages.count(message) || d->anyMessage) return true;
  }
  return false;
}

void TypeDesc::ForEachField(
    const std::function<void(const TypeDesc&, const FieldDesc&)>& fn) const {
  if (base) base->ForEachField(fn);
  for (const auto& f : fields) fn(*this, f);
}

TypeDesc& Types::Emplace(std::string name, std::type_index type) {
  Registry& r = R();
  auto it = r.byType.find(type);
  if (it != r.byType.end()) {
    TypeDesc* d = it->second;
    if (d->name != name) {
      // The old key goes before the name changes. The entry keeps its address, so base pointers
      // held by derived types stay valid.
      r.byName.erase(d->name);
      d->name = name;
      r.byName[d->name] = d;
    }
    return *d;
  }
  auto d = std::make_unique<TypeDesc>();
  d->name = std::move(name);
  d->type = type;
  TypeDesc* raw = d.get();
  r.all.push_back(std::move(d));
  r.byName[raw->name] = raw;
  r.byType[type] = raw;
  return *raw;
}

const TypeDesc* Types::Find(std::string_view name) {
  Registry& r = R();
  auto it = r.byName.find(name);
  return it == r.byName.end() ? nullptr : it->second;
}

const TypeDesc* Types::Find(std::type_index type) {
  Registry& r = R();
  auto it = r.byType.find(type);
  return it == r.byType.end() ? nullptr : it->second;
}

const TypeDesc* Types::Of(const Object* object) {
  // Matches the exact dynamic type: an unregistered subclass gives null, not its base's
  // description.
  return object ? Find(std::type_index(typeid(*object))) : nullptr;
}

std::vector<const TypeDesc*> Types::All() {
  std::vector<const TypeDesc*> out;
  for (auto& d : R().all) out.push_back(d.get());
  return out;
}

}  // namespace engine
