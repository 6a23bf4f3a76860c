// Turns a posed skeleton into triangles in skeleton space: slots in order, one sub-mesh per run
// of slots that draw with the same material. Materials come from the regions' pages, replaced
// through the per-material and per-slot overrides. A clipping attachment writes its polygon
// into the stencil buffer (inverting, so any simple polygon works), the slots up to its end
// slot draw only inside it, and the polygon is drawn again to clear the stencil after them.
// Premultiplied-alpha materials get premultiplied vertex colours.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/render/material.h"
#include "engine/skeleton/skeleton.h"

namespace engine {

struct SkeletonSubMesh {
  std::shared_ptr<Material> material;
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
};

struct SkeletonMeshOutput {
  std::vector<Vec3> positions;
  std::vector<Color> colors;
  std::vector<Vec2> uvs;
  std::vector<int> indices;
  std::vector<SkeletonSubMesh> subMeshes;
  void Clear();
};

class SkeletonMeshBuilder {
 public:
  // Draw with the value instead of the key, for every attachment whose page uses the key.
  std::map<const Material*, std::shared_ptr<Material>> materialOverrides;
  // Draw the slot (by index) with this material whatever its attachment's page.
  std::map<int, std::shared_ptr<Material>> slotMaterials;

  void Build(const Skeleton& skeleton, SkeletonMeshOutput& out);

  // The stencil programs' materials, shared: writing the mask and drawing inside it.
  static std::shared_ptr<Material> MaskMaterial();
  // A copy of `m` that draws only inside the mask; made once per material.
  std::shared_ptr<Material> Clipped(const std::shared_ptr<Material>& m);

 private:
  void AddClipPolygon(const Skeleton& skeleton, const Slot& slot, const ClippingAttachment& clip,
                      SkeletonMeshOutput& out);
  void Emit(const std::shared_ptr<Material>& material, SkeletonMeshOutput& out,
            std::uint32_t firstIndex);
  std::vector<Vec2> world_;
  std::map<const Material*, std::shared_ptr<Material>> clipped_;
};

}  // namespace engine
