#include "src/bridge/scene/qz_utils_scene.h"

#include <glm/geometric.hpp>

#include "engine/assets/resources.h"
#include "engine/core/document.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"

namespace mossbay::QZUtils {

using engine::SceneObject;

SceneObject* FindGameObjectByName(SceneObject* parent, std::string_view name) {
  if (!parent) return nullptr;
  for (engine::Transform* child : parent->transform()->children()) {
    SceneObject* o = child->sceneObject();
    if (!o->IsMarkedForDestroy() && o->name() == name) return o;
  }
  return nullptr;
}

SceneObject* FindGameObjectByNameInAllChildren(SceneObject* parent, std::string_view name) {
  if (!parent) return nullptr;
  if (SceneObject* direct = FindGameObjectByName(parent, name)) return direct;
  for (engine::Transform* child : parent->transform()->children()) {
    if (SceneObject* found = FindGameObjectByNameInAllChildren(child->sceneObject(), name))
      return found;
  }
  return nullptr;
}

SceneObject* InstantiatePrefab(std::string_view path, SceneObject* parent) {
  auto tmpl = engine::Resources::Load<engine::Template>(path);
  if (!tmpl) return nullptr;
  return engine::Instantiate(*tmpl, parent ? parent->transform() : nullptr, false);
}

SceneObject* InstantiatePrefab(std::string_view path, engine::Vec3 position, engine::Quat rotation,
                               SceneObject* parent) {
  SceneObject* o = InstantiatePrefab(path, parent);
  if (o) {
    o->transform()->SetPosition(position);
    o->transform()->SetRotation(rotation);
  }
  return o;
}

SceneObject* AddChild(SceneObject* parent, SceneObject* child, bool layerFollowParent) {
  if (!child) return nullptr;
  if (layerFollowParent && parent) child->SetLayer(parent->layer());
  child->transform()->SetParent(parent ? parent->transform() : nullptr, false);
  child->transform()->SetLocalScale(engine::Vec3(1));
  child->transform()->SetLocalRotation(engine::Quat(1, 0, 0, 0));
  child->transform()->SetLocalPosition(engine::Vec3(0));
  return child;
}

void SetShader(SceneObject* object, std::string_view shader) {
  if (!object) return;
  if (auto* r = object->GetComponent<engine::Renderer>(); r && r->material())
    r->material()->SetShader(std::string(shader));
  for (engine::Transform* child : object->transform()->children())
    SetShader(child->sceneObject(), shader);
}

engine::Bounds CalcGamaObjectBoundsInWorld(SceneObject* object) {
  if (!object || !object->activeInHierarchy()) return {};
  engine::Bounds local;
  if (auto* r = object->GetComponent<engine::MeshRenderer>(); r && r->mesh()) {
    r->mesh()->RecalculateBounds();
    local = r->mesh()->bounds();
  }
  return local.Transformed(object->transform()->localToWorld());
}

engine::Vec3 QueryPositionInScreen(SceneObject* object, engine::Camera* camera) {
  if (!camera) camera = engine::Camera::Main();
  if (!camera || !object) return engine::Vec3(0);
  engine::Vec3 p = camera->WorldToScreenPoint(object->transform()->position());
  p.z = 0;
  return p;
}

float QueryDistanceInScreen(SceneObject* start, SceneObject* end) {
  return glm::length(QueryPositionInScreen(start) - QueryPositionInScreen(end));
}

}  // namespace mossbay::QZUtils
