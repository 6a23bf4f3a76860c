/*
 * Splits an object's mesh along a plane and turns the two parts into physical pieces. A cut moves
 * the plane into the object's space, has the mesh cutter build both halves, then clones the object
 * once per half and destroys the original. Each clone gets its mesh, its share of the mass and a
 * push direction, which its own start step turns into a force. That step also decides whether the
 * piece can be cut again or is light enough to be thrown away.
 */
#include "src/effects/cutting_tool.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/document.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/physics3d/collider.h"
#include "engine/physics3d/rigidbody.h"
#include "engine/render/mesh_renderer.h"

namespace mossbay {

using engine::Vec3;

namespace {

// The volume of the bounding box, not of the solid; it serves for mass ratios.
float BoundsVolume(const engine::Mesh& mesh) {
  const Vec3 s = mesh.bounds().size();
  return s.x * s.y * s.z;
}

}  // namespace

void JXCuttingTool::OnStart() {
  auto* renderer = sceneObject()->GetComponent<engine::MeshRenderer>();
  auto* collider = sceneObject()->GetComponent<engine::MeshCollider>();
  if (renderer && collider && renderer->mesh())
    volume_ = BoundsVolume(*renderer->mesh());
  else
    engine::Log::Error("Need MeshFilter and MeshCollider!", sceneObject());
  auto* body = sceneObject()->GetComponent<engine::Rigidbody>();
  if (!body) {
    // Without a body there is nothing to push or discard, so the piece can be cut at once.
    locked_ = false;
    return;
  }
  if (body->mass <= DiscardMinMass && IsAutoDiscard) {
    // The push direction is taken to world space as a point of the object, as designed.
    body->AddForce((transform()->TransformPoint(pushDir_) + DiscardForceDir) * DiscardForceScale *
                   body->mass);
    body->constraints = 0;
    // With IsCollision off the colliders become triggers, so the discarded piece passes through
    // other objects.
    for (auto* c : sceneObject()->GetComponents<engine::Collider>()) c->isTrigger = !IsCollision;
    engine::Destroy(sceneObject(), DiscardDelay);
    // Leaves locked_ set, so the piece cannot be cut during its DiscardDelay.
    return;
  }
  locked_ = false;
  // pushDir_ is in local space, hence the relative force. Multiplying by the mass gives heavy and
  // light pieces the same acceleration.
  body->AddRelativeForce(pushDir_ * body->mass * CutForce);
}

bool JXCuttingTool::Cut(CutPlane p, engine::SceneObject*& retGo1, engine::SceneObject*& retGo2) {
  retGo1 = retGo2 = nullptr;
  if (locked_ || sceneObject()->IsMarkedForDestroy()) return false;
  auto* renderer = sceneObject()->GetComponent<engine::MeshRenderer>();
  if (!renderer || !renderer->mesh()) return false;
  const float len = glm::length(p.normal);
  // Written as !(len > 0) so that a NaN length is refused as well as zero.
  if (!(len > 0) || !std::isfinite(len) || !std::isfinite(p.distance)) return false;
  const Vec3 n = p.normal / len;
  // The plane's point nearest the world origin: normal (0,2,0) with distance -6 gives n = (0,1,0)
  // and the point (0,3,0).
  const Vec3 localPoint = transform()->InverseTransformPoint(-n * (p.distance / len));
  // A plane normal goes to local space multiplied by the scale, not divided by it as a point would
  // be; otherwise the cut would tilt on unevenly scaled objects.
  Vec3 localNormal = transform()->InverseTransformDirection(n) * transform()->localScale();
  if (!(glm::length(localNormal) > 0)) return false;
  localNormal = glm::normalize(localNormal);
  std::shared_ptr<engine::Mesh> lower, upper;
  if (!cutter_.CutMesh(*renderer->mesh(), {localNormal, -glm::dot(localNormal, localPoint)}, lower,
                       upper, SectionUvOffset, SectionUvSize, IsQuad, IsCenter))
    return false;
  // Done before the copies are made, so that they do not start out with the whole collision mesh.
  if (auto* collider = sceneObject()->GetComponent<engine::MeshCollider>())
    collider->sharedMesh.reset();
  // The lower half is pushed against the normal and the upper along it. Both must be made before
  // Destroy, because MakeHalf copies this object.
  retGo1 = MakeHalf(std::move(lower), -localNormal);
  retGo2 = MakeHalf(std::move(upper), localNormal);
  engine::Destroy(sceneObject());
  return true;
}

engine::SceneObject* JXCuttingTool::MakeHalf(std::shared_ptr<engine::Mesh> mesh, Vec3 pushDir) {
  engine::SceneObject* copy = engine::Instantiate(sceneObject(), transform()->parent(), false);
  copy->SetLayer(sceneObject()->layer());
  copy->transform()->SetLocalPosition(transform()->localPosition());
  copy->transform()->SetLocalRotation(transform()->localRotation());
  if (auto* r = copy->GetComponent<engine::MeshRenderer>()) r->SetMesh(mesh);
  if (auto* c = copy->GetComponent<engine::MeshCollider>()) c->sharedMesh = mesh;
  auto* body = sceneObject()->GetComponent<engine::Rigidbody>();
  auto* copyBody = copy->GetComponent<engine::Rigidbody>();
  // Mass is shared out by box volume: a 4-unit mass with volume 8 gives a half of volume 2 a mass
  // of 2 * 4 / 8 = 1. As boxes can overlap on a slanted cut, the halves need not add up to the
  // original.
  if (body && copyBody && volume_ > 0) copyBody->mass = BoundsVolume(*mesh) * body->mass / volume_;
  // Has to be set before the copy's OnStart, which reads it to push the piece.
  if (auto* tool = copy->GetComponent<JXCuttingTool>()) tool->pushDir_ = pushDir;
  return copy;
}

void RegisterCuttingToolType() {
  engine::Types::Register<JXCuttingTool>("JXCuttingTool")
      .Base<engine::Behaviour>()
      .Field("CutForce", &JXCuttingTool::CutForce)
      .Field("IsAutoDiscard", &JXCuttingTool::IsAutoDiscard)
      .Field("DiscardMinMass", &JXCuttingTool::DiscardMinMass)
      .Field("DiscardForceDir", &JXCuttingTool::DiscardForceDir)
      .Field("DiscardForceScale", &JXCuttingTool::DiscardForceScale)
      .Field("DiscardDelay", &JXCuttingTool::DiscardDelay)
      .Field("IsCollision", &JXCuttingTool::IsCollision)
      .Field("SectionUvOffset", &JXCuttingTool::SectionUvOffset)
      .Field("SectionUvSize", &JXCuttingTool::SectionUvSize)
      .Field("IsQuad", &JXCuttingTool::IsQuad)
      .Field("IsCenter", &JXCuttingTool::IsCenter)
      .Field("IsDebug", &JXCuttingTool::IsDebug);
}

}  // namespace mossbay
