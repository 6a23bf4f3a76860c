/*
 * Turns the object's mesh into draw items, one for each sub-mesh that has triangles and a
 * material, all with the same model matrix and sort centre.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/transform.h"
#include "engine/render/draw_list.h"

namespace engine {

Bounds MeshRenderer::bounds() const {
  if (!mesh_) return {Vec3(transform()->position()), Vec3(0)};
  return mesh_->bounds().Transformed(transform()->localToWorld());
}

void MeshRenderer::Submit(DrawList& list) {
  if (!mesh_ || materials_.empty() || mesh_->vertices().empty()) return;
  if (!mesh_->CheckIndices()) return;
  const Mat4 model = transform()->localToWorld();
  const Vec3 center = bounds().center;
  for (int s = 0; s < mesh_->subMeshCount(); ++s) {
    if (mesh_->GetTriangles(s).empty()) continue;
    // With two materials and four sub-meshes, sub-meshes 1, 2 and 3 all take material 1.
    const auto& mat = materials_[std::min<std::size_t>(s, materials_.size() - 1)];
    if (!mat) continue;
    DrawItem& item = list.Add(*this, *mat, center);
    item.mesh = mesh_.get();
    item.subMesh = s;
    item.model = model;
  }
}

}  // namespace engine
