// JXCuttingTool: a cuttable object (mesh renderer, mesh collider, optionally a rigid body). A
// cut by a world plane replaces the object by two copies carrying the halves, each pushed away
// from the cut; light pieces fall away and disappear. A piece is locked (cannot be cut) until
// its set-up before its first frame, and a discarded piece stays locked.
#pragma once

#include "engine/core/component.h"
#include "engine/core/value_types.h"
#include "src/effects/mesh_cutter.h"

namespace engine {
class SceneObject;
}

namespace mossbay {

class JXCuttingTool : public engine::Behaviour {
 public:
  float CutForce = 100;
  bool IsAutoDiscard = true;
  float DiscardMinMass = 0.1f;
  engine::Vec3 DiscardForceDir{1, 1, 1};
  float DiscardForceScale = 1;
  float DiscardDelay = 2;
  bool IsCollision = false;
  engine::Vec2 SectionUvOffset{0, 0};
  engine::Vec2 SectionUvSize{1, 1};
  bool IsQuad = true;
  bool IsCenter = true;
  bool IsDebug = false;

  // Cuts by a world-space plane. False with both outputs null when the piece is locked, lacks
  // its mesh, or the plane does not split the mesh (the object then stays whole).
  bool Cut(CutPlane p, engine::SceneObject*& retGo1, engine::SceneObject*& retGo2);
  float QueryVolume() const { return volume_; }
  bool locked() const { return locked_; }

  void OnStart() override;

 private:
  engine::SceneObject* MakeHalf(std::shared_ptr<engine::Mesh> mesh, engine::Vec3 pushDir);

  engine::Vec3 pushDir_{0};
  bool locked_ = true;
  float volume_ = 1;
  JXMeshCutter cutter_;
};

void RegisterCuttingToolType();

}  // namespace mossbay
