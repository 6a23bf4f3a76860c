#include "src/bridge/scene/qz_utils_scene.h"

namespace mossbay::QZUtils {

engine::SceneObject* FindGameObjectByName(const engine::SceneObject* parent,
                                          std::string_view name) {
  if (!parent) return nullptr;
  for (engine::Transform* child : parent->transform()->children()) {
    engine::SceneObject* o = child->sceneObject();
    if (!o->IsMarkedForDestroy() && o->name() == name) return o;
  }
  return nullptr;
}

}  // namespace mossbay::QZUtils
