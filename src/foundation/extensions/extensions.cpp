/*
 * Builds slash-separated name paths from scene objects, walks such paths back to a transform, and
 * supplies the random index behind GetRandom. Both path builders share one root-first walk and
 * differ only in the leading slash; the lookup expects the form without it.
 */
#include "src/foundation/extensions/extensions.h"

#include <random>

#include "engine/core/scene.h"

namespace mossbay {

namespace detail {

std::size_t RandomIndex(std::size_t count) {
  static std::mt19937_64 generator{std::random_device{}()};
  // Both bounds are inclusive, so a count of 3 draws 0, 1 or 2. A count of 0 would wrap to the
  // largest size_t; GetRandom tests for an empty list first.
  return std::uniform_int_distribution<std::size_t>(0, count - 1)(generator);
}

}  // namespace detail

namespace CorvanaMain {

namespace {

// Names from the root down to `t`, each preceded by "/".
std::string SlashedPath(const engine::Transform* t) {
  std::vector<const engine::Transform*> chain;
  for (; t; t = t->parent()) chain.push_back(t);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    path += '/';
    path += (*it)->sceneObject()->name();
  }
  return path;
}

}  // namespace

std::string Extensions::GetHierarchyPath(const engine::SceneObject* obj) {
  if (!obj) return {};
  return SlashedPath(obj->transform()).substr(1);
}

std::string Extensions::GetHierarchyPath(const engine::Transform* transform) {
  return SlashedPath(transform);
}

engine::Transform* Extensions::FindByHierarchyPath(std::string_view path) {
  if (path.empty()) return nullptr;
  engine::Scene* scene = engine::Scenes::Active();
  if (!scene) return nullptr;

  std::vector<std::string_view> pieces;
  for (std::size_t start = 0;;) {
    const std::size_t slash = path.find('/', start);
    // For the last piece slash is npos, and substr clamps the oversized length to the rest. "a//b"
    // gives "a", "" and "b".
    pieces.push_back(path.substr(start, slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }

  engine::Transform* current = nullptr;
  for (engine::SceneObject* root : scene->GetRootObjects()) {
    if (root->name() == pieces[0]) {
      current = root->transform();
      break;
    }
  }
  // No backtracking: when the first root named "a" lacks the next name, a second root "a" is not
  // tried.
  for (std::size_t i = 1; current && i < pieces.size(); ++i) {
    engine::Transform* next = nullptr;
    for (engine::Transform* child : current->children()) {
      // A child marked for destruction is passed over, so a live sibling of the same name can
      // match.
      if (!child->sceneObject()->IsMarkedForDestroy() &&
          child->sceneObject()->name() == pieces[i]) {
        next = child;
        break;
      }
    }
    current = next;
  }
  return current;
}

}  // namespace CorvanaMain
}  // namespace mossbay
