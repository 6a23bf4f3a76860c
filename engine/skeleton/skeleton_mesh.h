// Turns a posed skeleton into triangles in skeleton space: slots in order, one sub-mesh per run
// of slots that draw with the same material. Materials come from the regions' pages, replaced
// through the per-material and per-slot overrides. A clipping attachment writes its polygon
// into the stencil buffer (inverting, so any simple polygon works), the slots up to its end
// slot draw only inside it, and the polygon is drawn again to clear the stencil after them.
// Premultiplied-alpha materials get premultiplied vertex colours.
#pragma once

#include <algorithm>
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
  std::vector<Vec3> positions;  // rewritten every build (may hold the last build's)
  // The rest is rewritten only when `layoutChanged`: another attachment, material or colour
  // in some slot since the last build.
  bool layoutChanged = true;
  std::vector<Color> colors;
  std::vector<Vec2> uvs;
  std::vector<int> indices;
  std::vector<SkeletonSubMesh> subMeshes;
};

class SkeletonMeshBuilder {
 public:
  using MaterialOverrides = std::map<const Material*, std::shared_ptr<Material>>;
  using SlotMaterials = std::map<int, std::shared_ptr<Material>>;

  // Draws with `replacement` instead of `original` for every attachment whose page uses it; a
  // null replacement removes the override.
  void SetMaterialOverride(const Material* original, std::shared_ptr<Material> replacement);
  const MaterialOverrides& materialOverrides() const { return materialOverrides_; }
  // Draws the slot (by index) with this material whatever its attachment's page; null removes it.
  void SetSlotMaterial(int slot, std::shared_ptr<Material> material);
  const SlotMaterials& slotMaterials() const { return slotMaterials_; }

  void Build(const Skeleton& skeleton, SkeletonMeshOutput& out);
  // The next build rewrites everything: for changes it cannot see, such as a page given
  // another material.
  void Invalidate() { lastSlots_ = 0; }

  // The stencil programs' materials, shared: writing the mask and drawing inside it.
  static std::shared_ptr<Material> MaskMaterial();
  // A copy of `m` that draws only inside the mask; made once per material.
  std::shared_ptr<Material> Clipped(const std::shared_ptr<Material>& m);

 private:
  // What one slot draws this build.
  struct SlotDraw {
    const Attachment* attachment = nullptr;
    const std::shared_ptr<Material>* material = nullptr;
    Color tint;
    bool clipped = false;
  };
  // What a slot showed at the last build that rewrote everything (holding the attachment and
  // material keeps their identities).
  // A drawn attachment of the last full build, in draw order.
  struct Drawn {
    const Attachment* attachment = nullptr;
    int bone = 0;
    std::uint32_t revision = 0;
    const Slot* slot = nullptr;
  };
  // Rewrites only the positions when no slot, colour or material choice changed since the last
  // full build; false (nothing finished) otherwise.
  bool BuildPositions(const Skeleton& skeleton, SkeletonMeshOutput& out);

  void Plan(const Skeleton& skeleton);
  void AddClipPolygon(const Skeleton& skeleton, const Slot& slot, const ClippingAttachment& clip,
                      SkeletonMeshOutput& out, bool layout, int base);
  void Emit(const std::shared_ptr<Material>& material, SkeletonMeshOutput& out,
            std::uint32_t firstIndex);
  std::vector<Vec2> world_;
  std::vector<SlotDraw> plan_;
  int vertexCount_ = 0;  // this build's, clipping polygons included
  MaterialOverrides materialOverrides_;
  SlotMaterials slotMaterials_;
  std::uint64_t revision_ = 0, lastRevision_ = 0;
  Color lastSkeletonColor_;
  std::vector<Drawn> last_;
  std::size_t lastSlots_ = 0;
  std::uint64_t lastSlotChanges_ = ~std::uint64_t{0};
  // Keep what last_ points at alive, so a new object cannot take an old one's address.
  std::vector<std::shared_ptr<Attachment>> heldAttachments_;
  std::vector<std::shared_ptr<Material>> heldMaterials_;
  bool lastClipped_ = false;  // the last full build met a clipping attachment
  std::map<const Material*, std::shared_ptr<Material>> clipped_;
};

}  // namespace engine
