/*
 * Deforms a private copy of a mesh from the motion of physics bodies. OnStart copies the mesh,
 * finds or creates the reference points, gives them bodies and springs, and computes the weight
 * tables; OnUpdate then measures how far each point has strayed from rest and blends those offsets
 * into vertices and decorations. The tables are indexed by position in points_, so that list has
 * to keep its order and size while they are in use. OnUpdate does nothing until OnStart has
 * finished and set ready_.
 */
#include "src/effects/jelly_object.h"

#include <cmath>
#include <limits>
#include <numbers>

#include <glm/geometric.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/physics3d/collider.h"
#include "engine/physics3d/joint3d.h"
#include "engine/physics3d/physics3d.h"
#include "engine/physics3d/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "src/bridge/scene/qz_utils_scene.h"

namespace mossbay {

using engine::Rigidbody;
using engine::SceneObject;
using engine::Transform;
using engine::Vec3;

// For viscosity 1 and two points at distances 1 and 3, the raw values 1 and 1/3 become 0.75 and
// 0.25. A higher viscosity favours the nearest point more strongly. A row whose sum is 0 stays all
// zero, so that position does not move.
std::vector<std::vector<float>> JellyWeights(const std::vector<Vec3>& positions,
                                             const std::vector<ReferencePoint>& points,
                                             float viscosity) {
  std::vector<std::vector<float>> table(positions.size(), std::vector<float>(points.size(), 0));
  for (std::size_t v = 0; v < positions.size(); ++v) {
    double sum = 0;
    for (std::size_t j = 0; j < points.size(); ++j) {
      const float power = std::pow(glm::length(positions[v] - points[j].InitialPos), viscosity);
      const float w = power > 0 ? 1 / power : std::numeric_limits<float>::max();
      table[v][j] = std::isfinite(w) ? w : 0;
      sum += table[v][j];
    }
    // Summed in double so a vertex on a point (largest float) still normalises to about 1.
    for (float& w : table[v]) w = sum > 0 ? static_cast<float>(w / sum) : 0;
  }
  return table;
}

// Needs mesh_ to be set, since the ring is sized from its bounds. The root becomes a sibling of
// this object rather than a child: OnUpdate moves the object after the main point, and a child
// root would be dragged along by that move.
void JXJellyObject::CreateRoot() {
  Transform* self = transform();
  SceneObject* root = SceneObject::Create(sceneObject()->name() + "_ReferencePoints");
  root->transform()->SetParent(self->parent(), false);
  root->SetLayer(sceneObject()->layer());
  root->transform()->SetPosition(self->position());
  root->transform()->SetLocalRotation(self->localRotation());
  root->transform()->SetLocalScale(self->localScale());
  ReferencePointRoot = root->transform();
  QZUtils::AddChild(root, SceneObject::Create(kMainPointName));
  const engine::Bounds& b = mesh_->bounds();
  const Vec3 size = b.size();
  for (int i = 0; i < 8; ++i) {
    SceneObject* point = QZUtils::AddChild(root, SceneObject::Create(kPointName));
    // Eight points at 45 degree steps form an ellipse in the XY plane with the full bounds size as
    // its radii; point 1 lies at about (0.71 * size.x, 0.71 * size.y, 0).
    const float angle = static_cast<float>(i * std::numbers::pi / 4);
    point->transform()->SetLocalPosition({std::cos(angle) * size.x, std::sin(angle) * size.y, 0});
  }
}

// Realigns the root with the object and rereads the rest positions from its children. The entries
// made here carry no body; bodies are attached in OnStart. With neither a usable root nor a copied
// mesh it does nothing.
void JXJellyObject::RefreshReferencePoints() {
  if (!ReferencePointRoot.usable()) {
    if (!mesh_) return;
    CreateRoot();
  }
  Transform* root = ReferencePointRoot.get();
  root->SetPosition(transform()->position());
  root->SetRotation(transform()->rotation());
  root->SetLocalScale(transform()->localScale());
  points_.clear();
  for (Transform* child : root->children())
    if (child->sceneObject()->name() == kPointName)
      points_.push_back({nullptr, child->localPosition(), Vec3{0}});
}

// Leaves the child with exactly one collider, which matters because OnStart later looks up a
// single collider per body when it switches off collisions.
void JXJellyObject::MakeBody(SceneObject* child) {
  auto* body = child->GetOrAddComponent<Rigidbody>();
  body->mass = Mass;
  body->drag = Drag;
  for (engine::Collider* c : child->GetComponents<engine::Collider>()) engine::DestroyNow(c);
  child->AddComponent<engine::SphereCollider>()->radius = ReferencePointRadius;
}

// The joint sits on the from object, which is where RefreshPhysicsParam looks for it when the
// spring values change.
void JXJellyObject::Connect(SceneObject* from, Rigidbody* to) {
  auto* joint = from->AddComponent<engine::SpringJoint>();
  joint->connectedBody = to;
  joint->damper = JDamper;
  joint->spring = JSpring;
  joint->minDistance = 0;
  joint->maxDistance = 0;
}

void JXJellyObject::OnStart() {
  auto* renderer = sceneObject()->GetComponent<engine::MeshRenderer>();
  if (!renderer) {
    engine::Log::Error("[JXJellyObject]: 没有 MeshFilter!", sceneObject());
    return;
  }
  if (!renderer->mesh()) {
    engine::Log::Error("[JXJellyObject]: 没有 Mesh!", sceneObject());
    return;
  }
  // The object's own copy, so other users of the mesh stay still.
  const engine::Mesh& shared = *renderer->mesh();
  mesh_ = std::make_shared<engine::Mesh>();
  mesh_->SetVertices(shared.vertices());
  mesh_->SetNormals(shared.normals());
  mesh_->SetColors(shared.colors());
  mesh_->SetUv(shared.uv());
  // Set before the loop so that each submesh index written below exists.
  mesh_->SetSubMeshCount(shared.subMeshCount());
  for (int s = 0; s < shared.subMeshCount(); ++s) {
    const auto& tris = shared.GetTriangles(s);
    mesh_->SetTriangles(std::vector<int>(tris.begin(), tris.end()), s);
  }
  renderer->SetMesh(mesh_);
  vertices_ = mesh_->vertices();
  initialVertices_ = vertices_;

  for (Transform* child : transform()->children())
    if (child->sceneObject()->name() == SubGameObjectName) {
      // The two lists, and later the rows of decorationWeights_, share one index per decoration.
      decorations_.push_back(child);
      decorationInitial_.push_back(child->localPosition());
    }
  // Has to follow the mesh copy, because CreateRoot reads the bounds of mesh_.
  if (!ReferencePointRoot.usable()) CreateRoot();

  Transform* root = ReferencePointRoot.get();
  points_.clear();
  // One child is expected to be the main point. The test keeps an empty root from asking for -1,
  // which would turn into a huge unsigned size.
  points_.reserve(root->childCount() > 0 ? root->childCount() - 1 : 0);
  for (Transform* child : root->children()) {
    SceneObject* object = child->sceneObject();
    // Joints already present are removed so that the springs connected after this loop do not add
    // to them.
    for (auto* joint : object->GetComponents<engine::SpringJoint>()) engine::DestroyNow(joint);
    const std::string& name = object->name();
    if (name == kMainPointName) {
      // A second main point is reported and still replaces the first, so the last one found is the
      // body the springs attach to.
      if (mainBody_) engine::Log::Error("[JXJellyObject]: 只能有一个 MainPoint !", sceneObject());
      MakeBody(object);
      mainBody_ = object->GetComponent<Rigidbody>();
      mainBody_->isKinematic = IsKinematic;
    } else if (name == kPointName) {
      MakeBody(object);
      points_.push_back({object->GetComponent<Rigidbody>(), child->localPosition(), Vec3{0}});
    } else {
      engine::Log::Error("[JXJellyObject]: 参考点命名错误，只能是 MainPoint 或 Point!",
                         sceneObject());
    }
  }
  // Without a main point ready_ stays false and the object keeps its rest shape.
  if (!mainBody_) return;
  // Starting j at i + 1 joins each pair once. Eight points give 8 springs to the main body and,
  // when interconnected, 28 between themselves.
  for (std::size_t i = 0; i < points_.size(); ++i) {
    Connect(points_[i].Target->sceneObject(), mainBody_.get());
    if (IsInterconnect)
      for (std::size_t j = i + 1; j < points_.size(); ++j)
        Connect(points_[i].Target->sceneObject(), points_[j].Target.get());
  }
  auto collider = [](Rigidbody* b) { return b->sceneObject()->GetComponent<engine::Collider>(); };
  // The spheres may overlap while the springs hold them together; contacts between them would push
  // against the springs.
  for (std::size_t i = 0; i < points_.size(); ++i) {
    engine::Physics::IgnoreCollision(collider(points_[i].Target.get()), collider(mainBody_.get()));
    for (std::size_t j = i + 1; j < points_.size(); ++j)
      engine::Physics::IgnoreCollision(collider(points_[i].Target.get()),
                                       collider(points_[j].Target.get()));
  }
  // Computed after points_ is complete, since each row needs one column per point.
  vertexWeights_ = JellyWeights(initialVertices_, points_, ViscosityFactor);
  decorationWeights_ = JellyWeights(decorationInitial_, points_, ViscosityFactor);
  ready_ = true;
}

// Offsets are taken in the main point's space, so moving or turning the whole body causes no
// deformation. A point resting at x = 1 and now at 1.2 has an offset of 0.2, and a vertex with
// weight 0.75 for it moves 0.15. A point whose body is gone keeps its last offset.
void JXJellyObject::OnUpdate() {
  if (!ready_ || !mainBody_.usable()) return;
  Transform* main = mainBody_->transform();
  for (ReferencePoint& p : points_)
    if (p.Target.usable())
      p.OffsetPerFrame =
          main->InverseTransformPoint(p.Target->transform()->position()) - p.InitialPos;
  transform()->SetPosition(main->position());
  transform()->SetRotation(main->rotation());
  transform()->SetLocalScale(main->localScale());
  auto blend = [&](const std::vector<float>& weights) {
    Vec3 sum{0};
    for (std::size_t j = 0; j < points_.size(); ++j) sum += weights[j] * points_[j].OffsetPerFrame;
    return sum;
  };
  std::vector<Vec3>& out = mesh_->RewriteVertices();
  // The weight table has one row per initial vertex, so a mesh whose vertex count has changed is
  // left as it is.
  if (out.size() == initialVertices_.size()) {
    // Each vertex starts again from its rest position, which keeps offsets from piling up over the
    // frames.
    for (std::size_t v = 0; v < out.size(); ++v)
      out[v] = initialVertices_[v] + blend(vertexWeights_[v]);
    mesh_->VerticesRewritten();
    mesh_->RecalculateNormals();
  }
  for (std::size_t k = 0; k < decorations_.size(); ++k)
    if (decorations_[k].usable())
      decorations_[k]->SetLocalPosition(decorationInitial_[k] + blend(decorationWeights_[k]));
}

// Pushes edited field values into the existing bodies and joints. The sphere radius,
// interconnection and viscosity are not covered, as they take effect only while OnStart builds the
// points.
void JXJellyObject::RefreshPhysicsParam() {
  auto apply = [&](Rigidbody* body) {
    if (!body) return;
    body->drag = Drag;
    body->mass = Mass;
    for (auto* joint : body->sceneObject()->GetComponents<engine::SpringJoint>()) {
      joint->damper = JDamper;
      joint->spring = JSpring;
    }
  };
  if (mainBody_.usable()) mainBody_->isKinematic = IsKinematic;
  apply(mainBody_.get());
  for (ReferencePoint& p : points_) apply(p.Target.get());
}

Vec3 JXJellyObject::O2W(Vec3 localPos) const {
  return transform()->TransformPoint(localPos);
}
Vec3 JXJellyObject::W2O(Vec3 worldPos) const {
  return transform()->InverseTransformPoint(worldPos);
}

// Every body receives the full force, not a share of it, so with equal masses the points and the
// main body accelerate alike and the jump itself does not stretch the shape.
void JXJellyObject::Jump(float force) {
  if (!mainBody_.usable()) return;
  const Vec3 push = Vec3{0, 1, 0} * force;
  mainBody_->AddForce(push);
  for (ReferencePoint& p : points_)
    if (p.Target.usable()) p.Target->AddForce(push);
}

void RegisterJellyType() {
  engine::Types::Register<JXJellyObject>("JXJellyObject")
      .Base<engine::Behaviour>()
      .Field("SubGameObjectName", &JXJellyObject::SubGameObjectName)
      .Field("ViscosityFactor", &JXJellyObject::ViscosityFactor)
      .Field("ReferencePointRadius", &JXJellyObject::ReferencePointRadius)
      .Field("IsInterconnect", &JXJellyObject::IsInterconnect)
      .Field("ReferencePointRoot", &JXJellyObject::ReferencePointRoot)
      .Field("IsKinematic", &JXJellyObject::IsKinematic)
      .Field("Mass", &JXJellyObject::Mass)
      .Field("Drag", &JXJellyObject::Drag)
      .Field("JDamper", &JXJellyObject::JDamper)
      .Field("JSpring", &JXJellyObject::JSpring);
}

}  // namespace mossbay
