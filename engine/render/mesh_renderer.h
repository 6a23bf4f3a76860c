// Draws a mesh with its object's transform: sub-mesh i with material i (the last material for
// sub-meshes past the list).
#pragma once

#include <memory>

#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
 public:
  const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

  Bounds bounds() const override;
  void Submit(DrawList& list) override;

 private:
  friend void RegisterRendererTypes();
  std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
