// JXJellyObject: a mesh that wobbles like jelly. Reference points (small bodies with sphere
// colliders) are tied by springs to a main point (and, optionally, to each other); every frame
// the object follows the main point and each vertex (and each decoration child) moves by the
// points' displacements, blended by inverse-distance weights computed once at start.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/value_types.h"
#include "engine/render/mesh.h"

namespace engine {
class Rigidbody;
}

namespace mossbay {

struct ReferencePoint {
  engine::Ref<engine::Rigidbody> Target;
  engine::Vec3 InitialPos{0};      // rest position in the root's space
  engine::Vec3 OffsetPerFrame{0};  // current displacement
};

// Row per position, column per rest point: 1 / distance ^ viscosity, normalised per row; a
// position on a point (power 0 or less) gives that point the largest float before normalising.
std::vector<std::vector<float>> JellyWeights(const std::vector<engine::Vec3>& positions,
                                             const std::vector<ReferencePoint>& points,
                                             float viscosity);

class JXJellyObject : public engine::Behaviour {
 public:
  static constexpr const char* kMainPointName = "MainPoint";
  static constexpr const char* kPointName = "Point";

  std::string SubGameObjectName = "SubGameObject";
  float ViscosityFactor = 1;
  float ReferencePointRadius = 0.1f;
  bool IsInterconnect = true;
  engine::Ref<engine::Transform> ReferencePointRoot;
  bool IsKinematic = false;
  float Mass = 1;
  float Drag = 0.1f;
  float JDamper = 0;
  float JSpring = 10;

  void RefreshReferencePoints();
  void RefreshPhysicsParam();
  engine::Vec3 O2W(engine::Vec3 localPos) const;
  engine::Vec3 W2O(engine::Vec3 worldPos) const;
  void Jump(float force);

  engine::Rigidbody* mainBody() const { return mainBody_.get(); }
  const std::vector<ReferencePoint>& referencePoints() const { return points_; }
  const std::shared_ptr<engine::Mesh>& mesh() const { return mesh_; }

  void OnStart() override;
  void OnUpdate() override;

 private:
  void CreateRoot();
  void MakeBody(engine::SceneObject* child);
  void Connect(engine::SceneObject* from, engine::Rigidbody* to);

  std::shared_ptr<engine::Mesh> mesh_;
  std::vector<engine::Vec3> vertices_, initialVertices_;
  engine::Ref<engine::Rigidbody> mainBody_;
  std::vector<ReferencePoint> points_;
  std::vector<std::vector<float>> vertexWeights_, decorationWeights_;
  std::vector<engine::Vec3> decorationInitial_;
  std::vector<engine::Ref<engine::Transform>> decorations_;
  bool ready_ = false;
};

void RegisterJellyType();

}  // namespace mossbay
