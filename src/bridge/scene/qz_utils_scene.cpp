/*
 * Finds, creates, parents and restyles scene objects, and measures their bounds and screen
 * positions. Operations on whole hierarchies share WalkTree, which visits parents before children
 * and takes a flag for leaving out inactive branches; each passes a small visitor that does the
 * work on one object. The deep name search repeats the direct-child search at each visited object,
 * and the screen distance is built from two screen positions. Nothing is kept between calls.
 */
#include "src/bridge/scene/qz_utils_scene.h"

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/document.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"

namespace mossbay::QZUtils {

namespace {

using engine::SceneObject;
using engine::Transform;

// Hierarchies come from downloaded content, so walks keep their own stack instead of
// recursing: a deep tree cannot exhaust the call stack.
template <class Visit>
void WalkTree(SceneObject* root, bool activeOnly, Visit visit) {
  // The root must not be null; the callers check that first.
  std::vector<SceneObject*> stack{root};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    // Children are pushed only after this test, so skipping an object skips its whole subtree.
    if (o->IsMarkedForDestroy() || (activeOnly && !o->activeInHierarchy())) continue;
    visit(o);
    const auto& children = o->transform()->children();
    // Pushed in reverse because the stack hands out the last entry first: for children A and B, B
    // goes in before A, so A and everything below it come before B.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      stack.push_back((*it)->sceneObject());
    }
  }
}

}  // namespace

SceneObject* FindGameObjectByName(SceneObject* parent, std::string_view name) {
  if (!parent) return nullptr;
  for (Transform* child : parent->transform()->children()) {
    SceneObject* o = child->sceneObject();
    if (!o->IsMarkedForDestroy() && o->name() == name) return o;
  }
  return nullptr;
}

SceneObject* FindGameObjectByNameInAllChildren(SceneObject* parent, std::string_view name) {
  if (!parent) return nullptr;
  SceneObject* found = nullptr;
  // Each visited object's direct children are checked before anything deeper, in the order
  // a recursive search would reach them.
  WalkTree(parent, false, [&](SceneObject* o) {
    // The walk has no early exit; once something is found, the remaining visits do nothing and the
    // first match stays. Inactive objects are searched too, but `parent` itself is not compared
    // with the name.
    if (!found) found = FindGameObjectByName(o, name);
  });
  return found;
}

SceneObject* InstantiatePrefab(std::string_view path, SceneObject* parent) {
  const std::shared_ptr<engine::Template> tmpl = engine::Resources::Load<engine::Template>(path);
  if (!tmpl) return nullptr;
  return engine::Instantiate(*tmpl, parent ? parent->transform() : nullptr, false);
}

SceneObject* InstantiatePrefab(std::string_view path, engine::Vec3 position, engine::Quat rotation,
                               SceneObject* parent) {
  SceneObject* o = InstantiatePrefab(path, parent);
  if (!o) return nullptr;
  // Set after parenting and in world space, so the parent's own placement does not shift the
  // result.
  o->transform()->SetPosition(position);
  o->transform()->SetRotation(rotation);
  return o;
}

SceneObject* AddChild(SceneObject* parent, SceneObject* child, bool layerFollowParent) {
  if (!child) return nullptr;
  // Without a parent the child keeps its layer.
  if (layerFollowParent && parent) child->SetLayer(parent->layer());
  Transform* t = child->transform();
  t->SetParent(parent ? parent->transform() : nullptr, false);
  // The local values are written after SetParent, so the child's earlier placement leaves no
  // trace. The quaternion takes w first, making (1, 0, 0, 0) no rotation.
  t->SetLocalScale(engine::Vec3(1));
  t->SetLocalRotation(engine::Quat(1, 0, 0, 0));
  t->SetLocalPosition(engine::Vec3(0));
  return child;
}

int CalcLayer(std::span<const std::string> layers) {
  std::uint32_t mask = 0;
  for (const std::string& name : layers) {
    // Masking the index to five bits keeps the shift defined; -1 lands on bit 31.
    const int index = engine::Layers::NameToLayer(name);
    // Indices 0 and 5 give 1 | 32 = 33. Repeated names change nothing, and an empty list gives 0.
    mask |= std::uint32_t{1} << (static_cast<unsigned>(index) & 31u);
  }
  // The mask is built unsigned and its bits are kept as they are, so bit 31 alone comes out as
  // -2147483648.
  return std::bit_cast<int>(mask);
}

void SetAllRenderersLayer(SceneObject* object, std::string_view layerName) {
  if (!object) return;
  const int layer = engine::Layers::NameToLayer(layerName);
  // Unlike CalcLayer, a name without a layer stops here, before any object is touched.
  if (layer < 0) {
    engine::Log::Error("SetAllRenderersLayer: no layer is named \"" + std::string(layerName) +
                       "\"");
    return;
  }
  WalkTree(object, true, [&](SceneObject* o) {
    // Only objects that carry a renderer move; those between them in the tree keep their layer.
    if (o->GetComponent<engine::Renderer>()) o->SetLayer(layer);
  });
}

void SetShader(SceneObject* object, std::string_view shader) {
  if (!object) return;
  WalkTree(object, false, [&](SceneObject* o) {
    engine::Renderer* r = o->GetComponent<engine::Renderer>();
    if (!r) return;
    const std::shared_ptr<engine::Material> shared = r->material();
    if (!shared) return;
    // The copy is changed before the renderer gets it, so the shared material is not written to.
    // Each call makes a fresh copy, even for a renderer that already has its own.
    std::shared_ptr<engine::Material> own = engine::Material::CopyOf(*shared);
    own->SetShader(std::string(shader));
    r->SetMaterial(std::move(own));
  });
}

engine::Bounds CalcGamaObjectBoundsInWorld(SceneObject* object) {
  engine::Bounds total;
  if (!object || !object->activeInHierarchy()) return total;
  // The first box replaces the default one instead of growing it. Otherwise the world origin would
  // be included: a lone point at x 10 would give a box from 0 to 10.
  bool first = true;
  WalkTree(object, true, [&](SceneObject* o) {
    // Left at its default when there is no mesh, so transforming it gives just the object's
    // position.
    engine::Bounds local;
    auto* meshRenderer = o->GetComponent<engine::MeshRenderer>();
    if (meshRenderer && meshRenderer->mesh()) {
      // This writes to the mesh itself, so other users of the same mesh see the new bounds.
      meshRenderer->mesh()->RecalculateBounds();
      local = meshRenderer->mesh()->bounds();
    }
    const engine::Bounds world = local.Transformed(o->transform()->localToWorld());
    if (first) {
      total = world;
      first = false;
    } else {
      total.Encapsulate(world);
    }
  });
  return total;
}

engine::Vec3 QueryPositionInScreen(SceneObject* object, engine::Camera* camera) {
  if (!camera) camera = engine::Camera::Main();
  if (!object || !camera) {
    // When both are missing, the message names the object.
    engine::Log::Error(object ? "QueryPositionInScreen: no camera"
                              : "QueryPositionInScreen: no object");
    return engine::Vec3(0);
  }
  engine::Vec3 p = camera->WorldToScreenPoint(object->transform()->position());
  // Depth is dropped so that QueryDistanceInScreen measures across the screen only.
  p.z = 0;
  return p;
}

float QueryDistanceInScreen(SceneObject* start, SceneObject* end) {
  // Points (100, 50) and (103, 54) give 5. A missing object counts as the zero vector, so the
  // result is then the other one's distance from the screen origin.
  return glm::length(QueryPositionInScreen(start) - QueryPositionInScreen(end));
}

}  // namespace mossbay::QZUtils
