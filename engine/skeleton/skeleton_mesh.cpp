#include "engine/skeleton/skeleton_mesh.h"

#include "engine/render/shader.h"

namespace engine {
namespace {

// Stencil settings read by the renderer (see engine/render/material.h).
constexpr float kCompareAlways = 8, kCompareEqual = 3;
constexpr float kOpInvert = 5;

Color Tint(const Skeleton& sk, const Slot& slot, Color attachment, bool premultiplied) {
  Color c{sk.color.r * slot.color.r * attachment.r, sk.color.g * slot.color.g * attachment.g,
          sk.color.b * slot.color.b * attachment.b, sk.color.a * slot.color.a * attachment.a};
  if (premultiplied) c = {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
  return c;
}

}  // namespace

void SkeletonMeshOutput::Clear() {
  positions.clear();
  colors.clear();
  uvs.clear();
  indices.clear();
  subMeshes.clear();
}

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
  if (!out.subMeshes.empty() && out.subMeshes.back().material == material &&
      out.subMeshes.back().firstIndex + out.subMeshes.back().indexCount == firstIndex) {
    out.subMeshes.back().indexCount += end - firstIndex;
    return;
  }
  out.subMeshes.push_back({material, firstIndex, end - firstIndex});
}

void SkeletonMeshBuilder::AddClipPolygon(const Skeleton& skeleton, const Slot& slot,
                                         const ClippingAttachment& clip, SkeletonMeshOutput& out) {
  const int n = clip.vertexCount();
  world_.resize(static_cast<std::size_t>(n));
  clip.ComputeWorldVertices(skeleton, slot, world_.data());
  const auto first = static_cast<std::uint32_t>(out.indices.size());
  const int base = static_cast<int>(out.positions.size());
  for (const Vec2& p : world_) {
    out.positions.push_back({p.x, p.y, 0});
    out.colors.push_back({1, 1, 1, 1});
    out.uvs.push_back({0, 0});
  }
  for (int i = 1; i + 1 < n; ++i)
    out.indices.insert(out.indices.end(), {base, base + i, base + i + 1});
  // Never merged with a neighbour: each mask draw toggles the stencil once.
  out.subMeshes.push_back(
      {MaskMaterial(), first, static_cast<std::uint32_t>(out.indices.size()) - first});
}

void SkeletonMeshBuilder::Build(const Skeleton& skeleton, SkeletonMeshOutput& out) {
  out.Clear();
  const ClippingAttachment* clip = nullptr;
  const Slot* clipSlot = nullptr;
  const auto& slots = skeleton.slots();
  for (std::size_t s = 0; s < slots.size(); ++s) {
    const Slot& slot = slots[s];
    const Attachment* a = slot.attachment().get();
    if (a) {
      std::shared_ptr<Material> material;
      const AtlasRegion* region = nullptr;
      Color color{1, 1, 1, 1};
      if (a->kind() == AttachmentKind::Region) {
        const auto* ra = static_cast<const RegionAttachment*>(a);
        region = ra->region().get();
        color = ra->color;
      } else if (a->kind() == AttachmentKind::Mesh) {
        const auto* ma = static_cast<const MeshAttachment*>(a);
        region = ma->region().get();
        color = ma->color;
      } else if (!clip) {
        clip = static_cast<const ClippingAttachment*>(a);
        clipSlot = &slot;
        AddClipPolygon(skeleton, slot, *clip, out);
      }
      if (region && region->page && region->page->material) {
        material = region->page->material;
        if (auto it = materialOverrides.find(material.get()); it != materialOverrides.end())
          material = it->second;
      }
      if (auto it = slotMaterials.find(static_cast<int>(s)); it != slotMaterials.end())
        material = it->second;
      if (material && a->kind() != AttachmentKind::Clipping) {
        if (clip) material = Clipped(material);
        const bool pma = material->blend() == BlendMode::Premultiplied;
        const Color tint = Tint(skeleton, slot, color, pma);
        const auto first = static_cast<std::uint32_t>(out.indices.size());
        const int base = static_cast<int>(out.positions.size());
        if (a->kind() == AttachmentKind::Region) {
          const auto* ra = static_cast<const RegionAttachment*>(a);
          Vec2 corners[4];
          ra->ComputeWorldVertices(skeleton.bones()[static_cast<std::size_t>(slot.bone())],
                                   corners);
          for (int i = 0; i < 4; ++i) {
            out.positions.push_back({corners[i].x, corners[i].y, 0});
            out.colors.push_back(tint);
            out.uvs.push_back(ra->uvs()[i]);
          }
          out.indices.insert(out.indices.end(),
                             {base, base + 1, base + 2, base, base + 2, base + 3});
        } else {
          const auto* ma = static_cast<const MeshAttachment*>(a);
          const int n = ma->vertexCount();
          world_.resize(static_cast<std::size_t>(n));
          ma->ComputeWorldVertices(skeleton, slot, world_.data());
          const auto& uvs = ma->uvs();
          for (int i = 0; i < n; ++i) {
            out.positions.push_back(
                {world_[static_cast<std::size_t>(i)].x, world_[static_cast<std::size_t>(i)].y, 0});
            out.colors.push_back(tint);
            out.uvs.push_back(static_cast<std::size_t>(i) < uvs.size()
                                  ? uvs[static_cast<std::size_t>(i)]
                                  : Vec2(0));
          }
          for (std::uint32_t t : ma->shape->triangles)
            out.indices.push_back(base + static_cast<int>(t));
        }
        Emit(material, out, first);
      }
    }
    if (clip && clip->endSlot == static_cast<int>(s)) {
      AddClipPolygon(skeleton, *clipSlot, *clip, out);
      clip = nullptr;
    }
  }
  if (clip) AddClipPolygon(skeleton, *clipSlot, *clip, out);
}

}  // namespace engine
