/*
 * Finds scene objects by path and computes positions, rotations and scales through the transform
 * hierarchy. A lookup cuts the path into parts, walks down one child for each part but the last,
 * and then resolves the last by name, prefix or substring. Conversions go through the transform
 * itself or its parent, and a root's parent space is the world. The functions that replace or add
 * components return a vector and leave writing it to the caller.
 */
#include "src/scripting/utils/game_utils_objects.h"

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "src/bridge/scene/qz_utils_scene.h"
#include "src/scripting/utils/utf8_chars.h"

namespace mossbay::GameUtils {

namespace {

using engine::SceneObject;
using engine::Transform;
using engine::Vec3;

// `path` cut at every character of `separator`; empty parts stay (a/b/ has three parts).
std::vector<std::string_view> SplitPath(std::string_view path, std::string_view separator) {
  // The separator is split into whole characters, so a multi-byte one matches only as a unit and
  // "/." cuts at either sign. The views point into the caller's text and must not outlive it.
  std::vector<std::string_view> separators;
  game_utils_detail::ForEachChar(
      separator, [&](UChar32, std::string_view bytes) { separators.push_back(bytes); });
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  std::size_t at = 0;
  game_utils_detail::ForEachChar(path, [&](UChar32, std::string_view bytes) {
    for (std::string_view s : separators) {
      if (bytes == s) {
        // at is the byte offset of the current character. For "a/b" the slash at 1 pushes "a" and
        // moves start to 2, and "b" follows after the loop.
        parts.push_back(path.substr(start, at - start));
        start = at + bytes.size();
        break;
      }
    }
    at += bytes.size();
  });
  // This push is unconditional, so there is at least one part even for an empty path, and callers
  // can use parts.back() without a check.
  parts.push_back(path.substr(start));
  return parts;
}

// Walks all parts but the last; answers the object the last part is looked up in.
const SceneObject* WalkToLast(const SceneObject* parent,
                              const std::vector<std::string_view>& parts) {
  const SceneObject* cur = parent;
  // With a single part the loop does not run and the parent itself is returned; a failed step
  // leaves cur null and ends the walk.
  for (std::size_t k = 0; cur && k + 1 < parts.size(); ++k) {
    cur = QZUtils::FindGameObjectByName(cur, parts[k]);
  }
  return cur;
}

}  // namespace

void ActiveGameObject(SceneObject* obj, bool active) {
  if (obj) obj->SetActive(active);
}

void ActiveGameObject(const SceneObject* parent, std::string_view objName, bool active) {
  if (!parent || objName.empty()) return;
  // A name without a match gives null, which the other overload ignores.
  ActiveGameObject(QZUtils::FindGameObjectByName(parent, objName), active);
}

void LuaDestroy(engine::Object* obj) {
  engine::Destroy(obj);
}

SceneObject* FindGameObjectByName(const SceneObject* parent, std::string_view path,
                                  std::string_view separator) {
  if (!parent) return nullptr;
  const std::vector<std::string_view> parts = SplitPath(path, separator);
  const SceneObject* last = WalkToLast(parent, parts);
  return QZUtils::FindGameObjectByName(last, parts.back());
}

SceneObject* FindGameObjectStartWith(const SceneObject* parent, std::string_view path,
                                     StringSearchType searchType, std::string_view separator) {
  if (!parent) return nullptr;
  const std::vector<std::string_view> parts = SplitPath(path, separator);
  const SceneObject* last = WalkToLast(parent, parts);
  if (!last) return nullptr;
  const std::string_view part = parts.back();
  // Children are tried in their stored order and the first match wins. An empty last part, as in
  // "a/", matches any name and so picks the first child not marked for destruction.
  for (Transform* child : last->transform()->children()) {
    SceneObject* o = child->sceneObject();
    // Destruction is deferred, so a doomed object can still be among the children and must not be
    // handed out.
    if (o->IsMarkedForDestroy()) continue;
    const std::string& name = o->name();
    const bool match = searchType == StringSearchType::Contains
                           ? name.find(part) != std::string::npos
                           : name.starts_with(part);
    if (match) return o;
  }
  return nullptr;
}

Vec3 World2Location(const Transform* tf, Vec3 world, bool self) {
  if (!tf) return world;
  if (self) return tf->InverseTransformPoint(world);
  return tf->parent() ? tf->parent()->InverseTransformPoint(world) : world;
}

Vec3 Location2World(const Transform* tf) {
  if (!tf) return ErrVector3;
  return tf->parent() ? tf->parent()->TransformPoint(tf->localPosition()) : tf->localPosition();
}

Vec3 Location2World(const Transform* tf, Vec3 locationPosition, bool self) {
  if (!tf) return locationPosition;
  if (self) return tf->TransformPoint(locationPosition);
  return tf->parent() ? tf->parent()->TransformPoint(locationPosition) : locationPosition;
}

Vec3 GetTGUIScreenPoint(Vec3) {
  return Vec3{0};
}

void CopyTransform(Transform* to, const Transform* from, bool local) {
  if (!to || !from) return;
  if (local) {
    to->SetLocalPosition(from->localPosition());
    to->SetLocalRotation(from->localRotation());
  } else {
    to->SetPosition(from->position());
    to->SetRotation(from->rotation());
  }
  // The scale is copied as a local value in both modes, so under differently scaled parents the
  // two can still differ in world size.
  to->SetLocalScale(from->localScale());
}

Vec3 OnlySetOneTransform(const Transform* go, float f, PointType t) {
  if (!go || t == PointType::w) return ErrVector3;
  Vec3 p = go->localPosition();
  const auto index = static_cast<std::int32_t>(t);
  // The enum value serves as the vector index; the test keeps a number cast from outside the enum
  // from writing past p. Only the local copy changes.
  if (index >= 0 && index <= 2) p[index] = f;
  return p;
}

Vec3 OnlySetXYTransform(float x, float y, const Transform* obj) {
  if (!obj) return ErrVector3;
  return {x, y, obj->localPosition().z};
}

Vec3 OnlyAddXYTransform(float x, float y, const Transform* obj) {
  if (!obj) return ErrVector3;
  return obj->localPosition() + Vec3{x, y, 0};
}

namespace {

// go's own value combined with each ancestor's up to and including `parent` (see the header).
template <class Own, class Combine>
Vec3 ParentTreeWalk(const Transform* go, const Transform* parent, Own own, Combine combine) {
  // With scales 2 on go, 3 on its parent and 4 on its grandparent, naming the parent gives 6, and
  // a null parent gives 24.
  Vec3 acc = own(go);
  for (const Transform* a = go->parent(); a; a = a->parent()) {
    acc = combine(acc, own(a));
    if (a == parent) return acc;
  }
  // The root was reached without meeting parent, so the accumulated value is discarded. This also
  // happens when parent is go itself, because the walk starts one level above go.
  return parent ? own(go) : acc;
}

}  // namespace

Vec3 GetParentTreeScale(const Transform* go, const Transform* parent) {
  if (!go) return Vec3{1};
  return ParentTreeWalk(
      go, parent, [](const Transform* t) { return t->localScale(); },
      [](Vec3 a, Vec3 b) { return a * b; });
}

Vec3 GetParentTreeEulerAngles(const Transform* go, const Transform* parent) {
  if (!go) return Vec3{0};
  // Angles are added per axis without wrapping: 270 and 180 give 450. The sum is not a composed
  // rotation.
  return ParentTreeWalk(
      go, parent, [](const Transform* t) { return t->localEulerAngles(); },
      [](Vec3 a, Vec3 b) { return a + b; });
}

}  // namespace mossbay::GameUtils
