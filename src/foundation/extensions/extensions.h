// Small shared helpers: hierarchy paths, first-of-each-key, random pick, emptiness tests.
// CorvanaMain::Extensions serves compiled code; ORVEL::Extensions is the same surface offered to
// the scripts. Main thread only (they touch scene objects and the shared random generator).
#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "src/foundation/extensions/distinct_by.h"
#include "src/foundation/extensions/texture_helpers.h"

namespace mossbay {

namespace detail {
// Uniform index in [0, count) from the shared generator; count must be above 0.
std::size_t RandomIndex(std::size_t count);

template <class C>
concept Sized = requires(const C& c) {
  std::size(c);
};
// Raw pointers, smart pointers and optionals: may be none, else hold a collection.
template <class P>
concept MaybeCollection = !Sized<P> && requires(const P& p) {
  static_cast<bool>(p);
  {std::size(*p)};
};
}  // namespace detail

namespace CorvanaMain {

// The texture helpers are written in their own file; they are part of the same surface.
class Extensions : public TextureHelpers {
 public:
  // Lazily yields, in source order, each element whose key was not seen before in this pass.
  // The view refers to `source`, which must outlive it.
  template <class Range, class KeySelector>
  static DistinctByView<Range, KeySelector> DistinctBy(const Range& source, KeySelector key) {
    return DistinctByView<Range, KeySelector>(source, std::move(key));
  }

  // Names from the scene root down to the object, joined by "/": "a/b/c". Null gives "".
  static std::string GetHierarchyPath(const engine::SceneObject* obj);
  // The same path with a leading "/": "/a/b/c". Null gives "".
  static std::string GetHierarchyPath(const engine::Transform* transform);
  // Walks "a/b/c" from the active scene's roots, first match by exact name at each step; null
  // when a step is missing, for an empty path and for a path with a leading "/".
  static engine::Transform* FindByHierarchyPath(std::string_view path);

  // The T on the component's scene object, added when it has none.
  template <class T>
  static T* GetOrAddComponent(const engine::Component* component) {
    if (!component || !component->sceneObject()) return nullptr;
    return component->sceneObject()->template GetOrAddComponent<T>();
  }

  // An element drawn uniformly from the list with the shared generator; none when empty.
  template <class T>
  static std::optional<T> GetRandom(const std::vector<T>& list) {
    if (list.empty()) return std::nullopt;
    return list[detail::RandomIndex(list.size())];
  }

  // True when the collection is none or holds nothing.
  template <class C>
  requires detail::Sized<C>
  static bool IsEmpty(const C& collection) { return std::size(collection) == 0; }
  template <class P>
  requires detail::MaybeCollection<P>
  static bool IsEmpty(const P& collection) { return !collection || std::size(*collection) == 0; }
  static bool IsEmpty(std::nullptr_t) { return true; }

  // True when the collection exists and holds at least one element.
  template <class C>
  static bool IsNotEmpty(const C& collection) {
    return !IsEmpty(collection);
  }

 protected:
  Extensions() = default;
};

}  // namespace CorvanaMain

namespace ORVEL {
// The script-facing twin: the same operations, registered under its own name.
class Extensions : public CorvanaMain::Extensions {};
}  // namespace ORVEL

}  // namespace mossbay
