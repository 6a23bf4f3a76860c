// The component that shows a skeleton: made from its skeleton data (with a starting skin and
// animation), it advances its animation state in the frame's animation step, poses the
// skeleton and rebuilds its mesh, which cameras draw with the page materials (or their
// overrides). It can also draw itself alone into a render texture.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/render/mesh.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton_mesh.h"

namespace engine {

class SkeletonAnimation : public Renderer {
 public:
  ~SkeletonAnimation() override;

  const std::shared_ptr<SkeletonData>& skeletonData() const { return data_; }
  void SetSkeletonData(std::shared_ptr<SkeletonData> data) { data_ = std::move(data); }
  std::string initialSkinName;
  std::string animationName;
  bool loop = true;
  float timeScale = 1;

  // Makes the skeleton and state from the data; again only when `overwrite`. False (logged)
  // without data.
  bool Initialize(bool overwrite);
  bool valid() const { return skeleton_ != nullptr; }
  Skeleton* skeleton() { return skeleton_.get(); }
  AnimationState* state() { return state_.get(); }

  // The skeleton's private skin (see Skeleton::UnshareSkin), with the animation state applied
  // again over the setup attachments. Null without a skeleton.
  std::shared_ptr<Skin> UnshareSkin(bool includeDefaultSkin, bool unshareAttachments);

  // Material replacements for drawing (original page material -> replacement; null removes).
  void SetMaterialOverride(const Material* original, std::shared_ptr<Material> replacement) {
    builder_.SetMaterialOverride(original, std::move(replacement));
  }
  const SkeletonMeshBuilder::MaterialOverrides& customMaterialOverride() const {
    return builder_.materialOverrides();
  }
  // Per-slot materials, by slot index (null removes).
  void SetSlotMaterial(int slot, std::shared_ptr<Material> material) {
    builder_.SetSlotMaterial(slot, std::move(material));
  }
  const SkeletonMeshBuilder::SlotMaterials& customSlotMaterials() const {
    return builder_.slotMaterials();
  }
  // Redraws everything at the next update: after changes the renderer cannot see, such as a
  // page given another material.
  void InvalidateMesh() { builder_.Invalidate(); }

  // Advances the state by `delta` seconds (times timeScale), applies it, poses and rebuilds.
  virtual void Advance(float delta);
  // Poses from the current state without advancing, and rebuilds the mesh.
  void Refresh();
  const std::shared_ptr<Mesh>& mesh() const { return mesh_; }

  // Draws only this skeleton into `target`, cleared to `background`, showing the world
  // rectangle `view` (x, y lower left; width, height). False without a rendering context.
  bool RenderInto(RenderTexture& target, Rect view, Color background = {0, 0, 0, 0});

  Bounds bounds() const override;
  void Submit(DrawList& list) override;
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Puts the skeleton's bones and slots in this frame's pose (before world transforms).
  virtual void PoseSkeleton();

 private:
  friend void RegisterSkeletonTypes();
  void RebuildMesh();

  std::shared_ptr<SkeletonData> data_;
  std::unique_ptr<Skeleton> skeleton_;
  std::unique_ptr<AnimationState> state_;
  SkeletonMeshBuilder builder_;
  SkeletonMeshOutput output_;
  std::shared_ptr<Mesh> mesh_ = std::make_shared<Mesh>();
};

// Describes the skeleton types to the registry and adds the ".atlas" and ".skel" asset kinds.
void RegisterSkeletonTypes();

}  // namespace engine
