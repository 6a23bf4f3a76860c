/*
 * Builds the vertex and index lists that draw a skeleton, by one of two routes. Build first tries
 * BuildPositions, which moves the vertices of the last full build and leaves the colours, uvs,
 * indices and sub-meshes in the output as they were. When something else changed, Plan picks each
 * slot's material and tint and counts the vertices, and Build walks the slots in the same order
 * and writes everything. It ends by recording what it drew for the next quick try, which therefore
 * needs the same skeleton and output passed again.
 */
#include "engine/skeleton/skeleton_mesh.h"

#include <limits>

#include "engine/render/shader.h"

namespace engine {
namespace {

// Stencil settings read by the renderer (see engine/render/material.h).
constexpr float kCompareAlways = 8, kCompareEqual = 3;
constexpr float kOpInvert = 5;

}  // namespace

// The mask flips the lowest stencil bit wherever it draws: 0 becomes 1 on the first drawing and 1
// becomes 0 on the second, which restores the buffer. It is made on the first call and the same
// object is returned from then on.
std::shared_ptr<Material> SkeletonMeshBuilder::MaskMaterial() {
  static std::shared_ptr<Material> mask = [] {
    auto m = std::make_shared<Material>(Shaders::kVertexColor);
    m->SetName("Skeleton Clip Mask");
    m->SetBlend(BlendMode::Alpha);
    m->SetRenderQueue(kQueueTransparent);
    m->SetFloat("_StencilComp", kCompareAlways);
    m->SetFloat("_StencilOp", kOpInvert);
    m->SetFloat("_StencilRef", 1);
    m->SetFloat("_StencilWriteMask", 1);  // inverting toggles the lowest bit only
    m->SetFloat("_ColorMask", 0);
    return m;
  }();
  return mask;
}

std::shared_ptr<Material> SkeletonMeshBuilder::Clipped(const std::shared_ptr<Material>& m) {
  // Keyed by the source material, so slots sharing a material also share the copy. Emit compares
  // pointers, and a fresh copy per slot would keep neighbouring clipped slots from merging.
  auto& slot = clipped_[m.get()];
  if (!slot) {
    slot = Material::CopyOf(*m);
    slot->SetName(m->name() + " (Clipped)");
    slot->SetFloat("_StencilComp", kCompareEqual);
    slot->SetFloat("_StencilRef", 1);
    slot->SetFloat("_StencilReadMask", 1);
  }
  return slot;
}

void SkeletonMeshBuilder::Emit(const std::shared_ptr<Material>& material, SkeletonMeshOutput& out,
                               std::uint32_t firstIndex) {
  const auto end = static_cast<std::uint32_t>(out.indices.size());
  if (end == firstIndex) return;
  // Grows the previous sub-mesh when the material is the same object and its indices end where
  // these begin: after a first quad stored as (0, 6), a second quad with the indices 6 to 11 makes
  // it (0, 12).
  if (!out.subMeshes.empty() && out.subMeshes.back().material == material &&
      out.subMeshes.back().firstIndex + out.subMeshes.back().indexCount == firstIndex) {
    out.subMeshes.back().indexCount += end - firstIndex;
    return;
  }
  out.subMeshes.push_back({material, firstIndex, end - firstIndex});
}

void SkeletonMeshBuilder::AddClipPolygon(const Skeleton& skeleton, const Slot& slot,
                                         const ClippingAttachment& clip, SkeletonMeshOutput& out,
                                         bool layout, int base) {
  // The caller writes the positions from world_.
  const int n = clip.vertexCount();
  world_.resize(static_cast<std::size_t>(n));
  clip.ComputeWorldVertices(skeleton, slot, world_.data());
  if (!layout) return;
  const auto first = static_cast<std::uint32_t>(out.indices.size());
  out.colors.insert(out.colors.end(), world_.size(), Color{1, 1, 1, 1});
  out.uvs.insert(out.uvs.end(), world_.size(), Vec2(0));
  // A fan from the first vertex: four points give (0, 1, 2) and (0, 2, 3), shifted by base. In a
  // concave polygon the triangles can overlap and reach outside it, but a pixel covered twice is
  // flipped back, so just the inside stays marked.
  for (int i = 1; i + 1 < n; ++i)
    out.indices.insert(out.indices.end(), {base, base + i, base + i + 1});
  // Never merged with a neighbour: each mask draw toggles the stencil once.
  out.subMeshes.push_back(
      {MaskMaterial(), first, static_cast<std::uint32_t>(out.indices.size()) - first});
}

void SkeletonMeshBuilder::Plan(const Skeleton& skeleton) {
  const auto& slots = skeleton.slots();
  plan_.resize(slots.size());
  vertexCount_ = 0;
  const ClippingAttachment* clip = nullptr;
  for (std::size_t s = 0; s < slots.size(); ++s) {
    const Slot& slot = slots[s];
    SlotDraw& d = plan_[s];
    d = SlotDraw{};
    d.attachment = slot.attachment().get();
    d.clipped = clip != nullptr;
    const Attachment* a = d.attachment;
    const AtlasRegion* region = nullptr;
    Color color{1, 1, 1, 1};
    if (a && a->kind() == AttachmentKind::Region) {
      const auto* ra = static_cast<const RegionAttachment*>(a);
      region = ra->region().get();
      color = ra->color;
    } else if (a && a->kind() == AttachmentKind::Mesh) {
      const auto* ma = static_cast<const MeshAttachment*>(a);
      region = ma->region().get();
      color = ma->color;
    } else if (a && !clip) {
      // A clipping attachment met while another is active gets no vertices here, and Build draws
      // nothing for it.
      clip = static_cast<const ClippingAttachment*>(a);
      vertexCount_ += 2 * clip->vertexCount();  // the mask is drawn, then drawn again to clear
    }
    if (region && region->page && region->page->material) {
      d.material = &region->page->material;
      if (!materialOverrides_.empty()) {
        if (auto it = materialOverrides_.find(d.material->get()); it != materialOverrides_.end())
          d.material = &it->second;
      }
    }
    // Looked up after the page overrides, so a slot material wins over them; it also lets an
    // attachment without a page material draw.
    if (a && a->kind() != AttachmentKind::Clipping && !slotMaterials_.empty()) {
      if (auto it = slotMaterials_.find(static_cast<int>(s)); it != slotMaterials_.end())
        d.material = &it->second;
    }
    if (d.material && !*d.material) d.material = nullptr;
    if (d.material) {
      // The three colours multiply per channel: skeleton alpha 0.5 and slot alpha 0.5 with an
      // opaque white attachment give alpha 0.25, and a premultiplied material then also scales a
      // red of 1 to 0.25.
      const Color& k = skeleton.color;
      d.tint = {k.r * slot.color().r * color.r, k.g * slot.color().g * color.g,
                k.b * slot.color().b * color.b, k.a * slot.color().a * color.a};
      if ((*d.material)->blend() == BlendMode::Premultiplied)
        d.tint = {d.tint.r * d.tint.a, d.tint.g * d.tint.a, d.tint.b * d.tint.a, d.tint.a};
    }
    if (d.material && a->kind() == AttachmentKind::Region) vertexCount_ += 4;
    if (d.material && a->kind() == AttachmentKind::Mesh)
      vertexCount_ += static_cast<const MeshAttachment*>(a)->vertexCount();
    // Tested after the slot is planned, so the end slot itself is still clipped. Build makes the
    // same test at the same point; if the two differed, vertexCount_ would not match what is
    // written.
    if (clip && clip->endSlot == static_cast<int>(s)) clip = nullptr;
  }
}

void SkeletonMeshBuilder::SetMaterialOverride(const Material* original,
                                              std::shared_ptr<Material> replacement) {
  if (replacement) {
    materialOverrides_[original] = std::move(replacement);
  } else {
    materialOverrides_.erase(original);
  }
  ++revision_;
}

void SkeletonMeshBuilder::SetSlotMaterial(int slot, std::shared_ptr<Material> material) {
  if (material) {
    slotMaterials_[slot] = std::move(material);
  } else {
    slotMaterials_.erase(slot);
  }
  ++revision_;
}

// A skeleton with clipping takes the full route each time, because last_ holds just regions and
// meshes, not the mask polygons. A lastSlots_ of 0 means there is no build to reuse: it is the
// starting value and what Invalidate sets.
bool SkeletonMeshBuilder::BuildPositions(const Skeleton& skeleton, SkeletonMeshOutput& out) {
  // Nothing drawing depends on changed: slots, overrides, the skeleton's colour, clipping.
  if (lastSlots_ != skeleton.slots().size() || lastSlots_ == 0 ||
      skeleton.slotChanges() != lastSlotChanges_ || revision_ != lastRevision_ || lastClipped_)
    return false;
  const Color& k = skeleton.color;
  const Color& lk = lastSkeletonColor_;
  if (k.r != lk.r || k.g != lk.g || k.b != lk.b || k.a != lk.a) return false;
  out.positions.resize(static_cast<std::size_t>(vertexCount_));
  Vec3* pos = out.positions.data();
  std::size_t written = 0;
  const Bone* bones = skeleton.bones().data();
  for (const Drawn& l : last_) {
    const Attachment* a = l.attachment;
    // A picture changed in place: the full build rewrites everything, these positions too.
    if (a->revision() != l.revision) return false;
    if (a->kind() == AttachmentKind::Region) {
      // Two matrix rows plus the bone's world position: with a = d = 1, b = c = 0 and the bone at
      // (10, 20), the corner (2, 3) lands on (12, 23).
      const Bone& bone = bones[l.bone];
      const Vec2(&o)[4] = static_cast<const RegionAttachment*>(a)->offset();
      for (int q = 0; q < 4; ++q)
        pos[written + static_cast<std::size_t>(q)] = {
            bone.a * o[q].x + bone.b * o[q].y + bone.worldX,
            bone.c * o[q].x + bone.d * o[q].y + bone.worldY, 0};
      written += 4;
    } else {
      const auto* ma = static_cast<const MeshAttachment*>(a);
      world_.resize(static_cast<std::size_t>(ma->vertexCount()));
      ma->ComputeWorldVertices(skeleton, *l.slot, world_.data());
      for (const Vec2& p : world_) pos[written++] = {p.x, p.y, 0};
    }
  }
  out.layoutChanged = false;
  return true;
}

void SkeletonMeshBuilder::Build(const Skeleton& skeleton, SkeletonMeshOutput& out) {
  // The plan of the last full build still holds when nothing it depends on changed.
  if (BuildPositions(skeleton, out)) return;
  const bool layout = true;
  Plan(skeleton);
  out.layoutChanged = layout;
  // Positions are written in place; clipping polygons (rare) append.
  out.positions.resize(static_cast<std::size_t>(vertexCount_));
  // Plan counted both drawings of a mask along with the other vertices, so the vector does not
  // grow after this and the pointer stays valid.
  Vec3* pos = out.positions.data();
  std::size_t written = 0;
  auto putAll = [&pos, &written](const std::vector<Vec2>& points) {
    for (const Vec2& p : points) pos[written++] = {p.x, p.y, 0};
  };

  if (layout) {
    out.colors.clear();
    out.uvs.clear();
    out.indices.clear();
    out.subMeshes.clear();
  }
  const ClippingAttachment* clip = nullptr;
  const Slot* clipSlot = nullptr;
  const auto& slots = skeleton.slots();
  const auto& bones = skeleton.bones();
  for (std::size_t s = 0; s < slots.size(); ++s) {
    const Slot& slot = slots[s];
    const SlotDraw& d = plan_[s];
    const Attachment* a = d.attachment;
    if (a && a->kind() == AttachmentKind::Clipping && !clip) {
      clip = static_cast<const ClippingAttachment*>(a);
      clipSlot = &slot;
      // The polygon's indices start at written, so it must be passed on before putAll advances it.
      AddClipPolygon(skeleton, slot, *clip, out, layout, static_cast<int>(written));
      putAll(world_);
    } else if (a && d.material) {
      const auto first = static_cast<std::uint32_t>(out.indices.size());
      const int base = static_cast<int>(written);
      if (a->kind() == AttachmentKind::Region) {
        const auto* ra = static_cast<const RegionAttachment*>(a);
        const Bone& bone = bones[static_cast<std::size_t>(slot.bone())];
        const Vec2(&o)[4] = ra->offset();
        for (int i = 0; i < 4; ++i)
          pos[written + static_cast<std::size_t>(i)] = {
              bone.a * o[i].x + bone.b * o[i].y + bone.worldX,
              bone.c * o[i].x + bone.d * o[i].y + bone.worldY, 0};
        written += 4;
        if (layout) {
          out.colors.insert(out.colors.end(), 4, d.tint);
          out.uvs.insert(out.uvs.end(), std::begin(ra->uvs()), std::end(ra->uvs()));
          out.indices.insert(out.indices.end(),
                             {base, base + 1, base + 2, base, base + 2, base + 3});
        }
      } else {
        const auto* ma = static_cast<const MeshAttachment*>(a);
        const auto n = static_cast<std::size_t>(ma->vertexCount());
        world_.resize(n);
        ma->ComputeWorldVertices(skeleton, slot, world_.data());
        putAll(world_);
        if (layout) {
          out.colors.insert(out.colors.end(), n, d.tint);
          const auto& uvs = ma->uvs();
          for (std::size_t i = 0; i < n; ++i) out.uvs.push_back(i < uvs.size() ? uvs[i] : Vec2(0));
          // Triangle indices count from the mesh's own first vertex; with 8 vertices already
          // written, index 2 becomes 10.
          for (std::uint32_t t : ma->shape->triangles)
            out.indices.push_back(base + static_cast<int>(t));
        }
      }
      if (layout) Emit(d.clipped ? Clipped(*d.material) : *d.material, out, first);
    }
    if (clip && clip->endSlot == static_cast<int>(s)) {
      // Placed with the slot that opened the clip, not the current one, so the second drawing
      // flips the same pixels as the first.
      AddClipPolygon(skeleton, *clipSlot, *clip, out, layout, static_cast<int>(written));
      putAll(world_);
      clip = nullptr;
    }
  }
  // No end slot came, because endSlot is -1 or lies before the clipping slot. The mask is cleared
  // after the last slot instead, or its bits would stay set for later drawing.
  if (clip) {
    AddClipPolygon(skeleton, *clipSlot, *clip, out, layout, static_cast<int>(written));
    putAll(world_);
  }
  last_.clear();
  heldAttachments_.resize(plan_.size());
  heldMaterials_.resize(plan_.size());
  lastClipped_ = false;
  for (std::size_t i = 0; i < plan_.size(); ++i) {
    const SlotDraw& p = plan_[i];
    const Attachment* a = p.attachment;
    heldAttachments_[i] = slots[i].attachment();
    heldMaterials_[i] = p.material ? *p.material : nullptr;
    if (a && a->kind() == AttachmentKind::Clipping) lastClipped_ = true;
    if (a && p.material && a->kind() != AttachmentKind::Clipping)
      last_.push_back({a, slots[i].bone(), a->revision(), &slots[i]});
  }
  // BuildPositions compares against these values; a skeleton without slots stores 0 and so takes
  // the full route each time.
  lastSlots_ = slots.size();
  lastSlotChanges_ = skeleton.slotChanges();
  lastRevision_ = revision_;
  lastSkeletonColor_ = skeleton.color;
}

}  // namespace engine
