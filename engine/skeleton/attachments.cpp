/*
 * Computes where attachments lie in the world and which part of a texture they show, and makes
 * copies of them. A region attachment bakes its size, trim and rotation into four offsets, so each
 * frame only needs a bone transform. A mesh reads shared geometry, through one bone or weighted
 * over several, and maps its own coordinates into the region. Linked meshes share their parent's
 * geometry and shape. The free functions at the end build on these to give a plain copy, a linked
 * mesh or a clone moved to another region.
 */
#include "engine/skeleton/attachments.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/skeleton/skeleton.h"

namespace engine {
namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
}

std::shared_ptr<Attachment> RegionAttachment::Copy() const {
  // A memberwise copy: the baked offsets come along, and the region object is shared.
  return std::make_shared<RegionAttachment>(*this);
}

void RegionAttachment::SetRegion(std::shared_ptr<AtlasRegion> region, bool updateOffset) {
  region_ = std::move(region);
  Touch();
  // A null region leaves the old uvs in place.
  if (region_) {
    Vec2 corners[4];
    region_->CornerUvs(corners);
    for (int i = 0; i < 4; ++i) uvs_[i] = corners[i];
  }
  // Callers about to change the size pass false and call UpdateOffset themselves afterwards, as
  // RemappedClone does.
  if (updateOffset) UpdateOffset();
}

// Call this again after changing size, scale, rotation, position or region: ComputeWorldVertices
// looks only at the baked offsets.
void RegionAttachment::UpdateOffset() {
  // Trim: the kept part sits inside the original picture, which spans width x height.
  float left = 0, bottom = 0, right = 1, top = 1;
  if (region_) {
    const float ow =
        static_cast<float>(region_->originalWidth > 0 ? region_->originalWidth : region_->width);
    const float oh =
        static_cast<float>(region_->originalHeight > 0 ? region_->originalHeight : region_->height);
    // Without a size the fractions stay 0 to 1, and the picture fills the whole rectangle.
    if (ow > 0 && oh > 0) {
      left = region_->offsetX / ow;
      bottom = region_->offsetY / oh;
      right = left + static_cast<float>(region_->width) / ow;
      top = bottom + static_cast<float>(region_->height) / oh;
    } else {
      Log::Warning("Skeleton: region \"" + region_->name + "\" of attachment \"" + name() +
                   "\" has no size");
    }
  }
  const float w = width * scaleX, h = height * scaleY;
  // An original 100 wide with 50 kept from offset 10 gives left 0.1 and right 0.6; on an
  // attachment 200 wide, x0 is -80 and x1 is 20.
  const float x0 = -w / 2 + left * w, x1 = -w / 2 + right * w;
  const float y0 = -h / 2 + bottom * h, y1 = -h / 2 + top * h;
  const float r = rotation * kDegToRad;
  const float cs = std::cos(r), sn = std::sin(r);
  // Same corner order as CornerUvs, so offset_[i] and uvs_[i] belong together. Rotation comes
  // before adding x and y, which turns the picture about the original's centre, not the kept
  // part's.
  const Vec2 local[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  for (int i = 0; i < 4; ++i)
    offset_[i] = {local[i].x * cs - local[i].y * sn + x, local[i].x * sn + local[i].y * cs + y};
}

void RegionAttachment::ComputeWorldVertices(const Bone& bone, Vec2 (&out)[4]) const {
  for (int i = 0; i < 4; ++i) out[i] = bone.LocalToWorld(offset_[i]);
}

// The caller provides room for vertexCount points in out.
void VertexAttachment::ComputeWorldVertices(const Skeleton& skeleton, const Slot& slot,
                                            Vec2* out) const {
  const VertexGeometry& g = *geometry;
  const int n = g.vertexCount;
  if (g.bones.empty()) {
    const Bone& bone = skeleton.bones()[static_cast<std::size_t>(slot.bone())];
    // Here deform values are full positions that replace the vertices. Values of any other length
    // do not fit this geometry and are ignored.
    const bool deformed = slot.deform().size() == g.vertices.size();
    const float* v = deformed ? slot.deform().data() : g.vertices.data();
    for (int i = 0; i < n; ++i) out[i] = bone.LocalToWorld({v[2 * i], v[2 * i + 1]});
    return;
  }
  const auto& bones = skeleton.bones();
  // Weights made for a bigger skeleton: nothing sensible to draw, and nothing read past its bones.
  if (g.maxBone >= static_cast<int>(bones.size())) {
    // The points are still written, so the caller never reads stale ones.
    for (int i = 0; i < n; ++i) out[i] = {0, 0};
    return;
  }
  const std::size_t groups = g.vertices.size() / 3;
  // Weighted vertices are x, y, weight triples, one per bone influence, and deform holds an x, y
  // pair for each influence rather than each vertex.
  const bool deformed = slot.deform().size() == groups * 2;
  std::size_t bi = 0, vi = 0, di = 0;
  for (int i = 0; i < n; ++i) {
    // bones lists a count, then that many indices, for each vertex. With 2, 0, 3 the vertex
    // follows bones 0 and 3; bi moves on by 3, vi by 6 and di by 4, so the three cursors must
    // advance together.
    const int count = g.bones[bi++];
    float wx = 0, wy = 0;
    for (int k = 0; k < count; ++k, vi += 3, di += 2) {
      const Bone& bone = bones[static_cast<std::size_t>(g.bones[bi++])];
      float lx = g.vertices[vi], ly = g.vertices[vi + 1];
      // In the weighted case deform is an offset added to the local position, not a replacement.
      if (deformed) lx += slot.deform()[di], ly += slot.deform()[di + 1];
      const float w = g.vertices[vi + 2];
      // Weights are used as stored, not normalised; a vertex whose weights sum to less than 1 is
      // pulled towards the world origin.
      wx += (bone.a * lx + bone.b * ly + bone.worldX) * w;
      wy += (bone.c * lx + bone.d * ly + bone.worldY) * w;
    }
    out[i] = {wx, wy};
  }
}

std::shared_ptr<Attachment> MeshAttachment::Copy() const {
  // A linked mesh is copied as another link to the same parent.
  if (parentMesh) return NewLinkedMesh();
  auto copy = std::make_shared<MeshAttachment>(*this);
  // Geometry is never changed in place, so sharing it is a copy.
  return copy;
}

void MeshAttachment::SetRegion(std::shared_ptr<AtlasRegion> region, bool updateUvs) {
  region_ = std::move(region);
  Touch();
  if (updateUvs) UpdateUvs();
}

void MeshAttachment::UpdateUvs() {
  Touch();
  const auto& ruv = shape->regionUvs;
  const std::size_t n = ruv.size() / 2;
  uvs_.resize(n);
  if (!region_) {
    // Without a region the mesh's own coordinates are used as they are.
    for (std::size_t i = 0; i < n; ++i) uvs_[i] = {ruv[2 * i], ruv[2 * i + 1]};
    return;
  }
  const AtlasRegion& r = *region_;
  const float ow = static_cast<float>(r.originalWidth > 0 ? r.originalWidth : r.width);
  const float oh = static_cast<float>(r.originalHeight > 0 ? r.originalHeight : r.height);
  const bool sized = ow > 0 && oh > 0 && r.width > 0 && r.height > 0;
  if (!sized)
    Log::Warning("Skeleton: region \"" + r.name + "\" of mesh \"" + name() + "\" has no size");
  for (std::size_t i = 0; i < n; ++i) {
    float px = ruv[2 * i], py = ruv[2 * i + 1];
    if (sized) {
      // Mesh coordinates span the untrimmed original, so they are rescaled to the kept part: 0.35
      // of 100 pixels, less offset 10, over width 50 gives 0.5. Points in the trimmed border land
      // outside 0 to 1.
      px = (px * ow - r.offsetX) / static_cast<float>(r.width);
      py = (py * oh - r.offsetY) / static_cast<float>(r.height);
    }
    if (r.rotate) {
      // Agrees with CornerUvs: (0, 0) maps to u2, v2 and (1, 0) to u2, v.
      uvs_[i] = {r.u2 + py * (r.u - r.u2), r.v2 + px * (r.v - r.v2)};
    } else {
      uvs_[i] = {r.u + px * (r.u2 - r.u), r.v2 + py * (r.v - r.v2)};
    }
  }
}

std::shared_ptr<MeshAttachment> MeshAttachment::NewLinkedMesh() const {
  auto linked = std::make_shared<MeshAttachment>(name());
  linked->path = path;
  linked->color = color;
  linked->width = width;
  linked->height = height;
  linked->inheritDeform = true;
  // Linking to the existing parent keeps links one level deep, however often a linked mesh is
  // linked again.
  std::shared_ptr<MeshAttachment> parent = parentMesh;
  if (!parent) {
    // This one when it is shared (so deformation is inherited from it), else a copy of it.
    auto self = std::const_pointer_cast<Attachment>(weak_from_this().lock());
    parent = self ? std::static_pointer_cast<MeshAttachment>(self)
                  : std::make_shared<MeshAttachment>(*this);
  }
  // Comes before the region, because the uvs are computed from the parent's shape.
  linked->LinkTo(std::move(parent));
  linked->SetRegion(region_);
  return linked;
}

void MeshAttachment::LinkTo(std::shared_ptr<MeshAttachment> parent) {
  parentMesh = std::move(parent);
  // A null parent only cuts the link; geometry and shape stay.
  if (!parentMesh) return;
  // Takes the parent's current geometry and shape; if the parent is given others later, this mesh
  // keeps these.
  geometry = parentMesh->geometry;
  shape = parentMesh->shape;
  if (region_) UpdateUvs();
}

std::shared_ptr<Attachment> ClippingAttachment::Copy() const {
  return std::make_shared<ClippingAttachment>(*this);
}

std::shared_ptr<Material> MaterialOf(const Attachment& attachment) {
  const AtlasRegion* region = nullptr;
  if (attachment.kind() == AttachmentKind::Region)
    region = static_cast<const RegionAttachment&>(attachment).region().get();
  if (attachment.kind() == AttachmentKind::Mesh)
    region = static_cast<const MeshAttachment&>(attachment).region().get();
  // Null for other kinds of attachment, and when the region or its page is missing.
  return region && region->page ? region->page->material : nullptr;
}

std::shared_ptr<Attachment> CloneAttachment(const Attachment& attachment, bool cloneMeshAsLinked) {
  if (attachment.kind() == AttachmentKind::Mesh && cloneMeshAsLinked)
    return static_cast<const MeshAttachment&>(attachment).NewLinkedMesh();
  if (attachment.kind() == AttachmentKind::Mesh) {
    // Bypasses Copy, which would build a new link for a linked mesh; this keeps its parent and
    // settings as they are.
    auto copy = std::make_shared<MeshAttachment>(static_cast<const MeshAttachment&>(attachment));
    return copy;
  }
  return attachment.Copy();
}

std::shared_ptr<Attachment> RemappedClone(const Attachment& attachment,
                                          std::shared_ptr<AtlasRegion> region,
                                          bool cloneMeshAsLinked, bool useOriginalRegionSize,
                                          float scale, bool useTrimmedOriginalSize) {
  if (attachment.kind() == AttachmentKind::Region) {
    auto clone = std::static_pointer_cast<RegionAttachment>(attachment.Copy());
    // The offsets wait, since the size may still change below.
    clone->SetRegion(region, false);
    // This flag wins over useOriginalRegionSize. For a region trimmed from 100 to 50 at scale 0.5,
    // it gives width 50; with neither flag the width is 25, and with only the other one the
    // attachment's width stays.
    if (region && useTrimmedOriginalSize) {
      clone->width = static_cast<float>(region->originalWidth) * scale;
      clone->height = static_cast<float>(region->originalHeight) * scale;
    } else if (region && !useOriginalRegionSize) {
      clone->width = static_cast<float>(region->width) * scale;
      clone->height = static_cast<float>(region->height) * scale;
    }
    clone->UpdateOffset();
    return clone;
  }
  if (attachment.kind() == AttachmentKind::Mesh) {
    auto clone =
        std::static_pointer_cast<MeshAttachment>(CloneAttachment(attachment, cloneMeshAsLinked));
    // Meshes only get new uvs; the size flags and scale do not affect them.
    clone->SetRegion(std::move(region), true);
    return clone;
  }
  return attachment.Copy();
}

}  // namespace engine
