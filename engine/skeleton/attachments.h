// What a slot shows: a region (a textured quad on the slot's bone), a mesh (textured triangles,
// optionally weighted to several bones; a linked mesh shares another's geometry with a region of
// its own) or a clipping polygon that masks the following slots. Attachments are shared between
// skins; cloning makes an independent one that can be given another region.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/value_types.h"
#include "engine/skeleton/atlas.h"

namespace engine {

class Bone;
class Slot;
class Skeleton;

enum class AttachmentKind { Region, Mesh, Clipping };

class Attachment : public std::enable_shared_from_this<Attachment> {
 public:
  Attachment(std::string name, AttachmentKind kind) : name_(std::move(name)), kind_(kind) {}
  virtual ~Attachment() = default;
  AttachmentKind kind() const { return kind_; }
  // An independent copy of the same kind.
  virtual std::shared_ptr<Attachment> Copy() const = 0;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // Counts changes of its picture (region, uvs), so drawing knows when to take them again.
  std::uint32_t revision() const { return revision_; }

 protected:
  void Touch() { ++revision_; }

 private:
  std::uint32_t revision_ = 0;
  std::string name_;
  AttachmentKind kind_;
};

// Attachments that draw a picture.
class TexturedAttachment : public Attachment {
 public:
  using Attachment::Attachment;
  std::string path;  // the region's name in the atlas
  Color color{1, 1, 1, 1};
  const std::shared_ptr<AtlasRegion>& region() const { return region_; }

 protected:
  std::shared_ptr<AtlasRegion> region_;
};

class RegionAttachment : public TexturedAttachment {
 public:
  explicit RegionAttachment(std::string name)
      : TexturedAttachment(std::move(name), AttachmentKind::Region) {}
  std::shared_ptr<Attachment> Copy() const override;

  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;

  // Takes the region and its corner uvs; the offsets are recomputed only when asked.
  void SetRegion(std::shared_ptr<AtlasRegion> region, bool updateOffset = true);
  // Recomputes the quad's corners in bone space from the placement and the region's trim.
  void UpdateOffset();
  // Corners in bone space: lower-left, lower-right, upper-right, upper-left.
  const Vec2 (&offset() const)[4] { return offset_; }
  const Vec2 (&uvs() const)[4] { return uvs_; }
  // The corners in skeleton space on `bone`.
  void ComputeWorldVertices(const Bone& bone, Vec2 (&out)[4]) const;

 private:
  Vec2 offset_[4]{};
  Vec2 uvs_[4]{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
};

// Vertices either in the slot's bone space (no bone list) or weighted: per vertex a count n,
// then n (bone index, x, y, weight) groups, flattened into `bones` and `vertices`.
struct VertexGeometry {
  std::vector<int> bones;       // weighted: count, then bone indices; empty otherwise
  std::vector<float> vertices;  // unweighted: x, y pairs; weighted: x, y, weight triples
  int vertexCount = 0;
  int maxBone = -1;  // the highest bone index weighted vertices name
};

class VertexAttachment : public Attachment {
 public:
  using Attachment::Attachment;
  std::shared_ptr<const VertexGeometry> geometry = std::make_shared<VertexGeometry>();
  int vertexCount() const { return geometry->vertexCount; }
  // The vertices in skeleton space; `deform` (the slot's, when it fits) replaces the
  // document's positions or weighted offsets.
  void ComputeWorldVertices(const Skeleton& skeleton, const Slot& slot, Vec2* out) const;
};

struct MeshShape {
  std::vector<float> regionUvs;  // per vertex u, v in the original picture
  std::vector<std::uint32_t> triangles;
  std::vector<int> edges;
  int hullLength = 0;
};

class MeshAttachment : public VertexAttachment {
 public:
  explicit MeshAttachment(std::string name)
      : VertexAttachment(std::move(name), AttachmentKind::Mesh) {}
  std::shared_ptr<Attachment> Copy() const override;

  std::string path;
  Color color{1, 1, 1, 1};
  float width = 0, height = 0;
  std::shared_ptr<const MeshShape> shape = std::make_shared<MeshShape>();
  // Set on a linked mesh: the mesh whose geometry it shares.
  std::shared_ptr<MeshAttachment> parentMesh;
  bool inheritDeform = true;

  const std::shared_ptr<AtlasRegion>& region() const { return region_; }
  // Takes the region; the per-vertex uvs follow when asked.
  void SetRegion(std::shared_ptr<AtlasRegion> region, bool updateUvs = true);
  // Per-vertex texture coordinates from the region uvs, the region's place, rotation and trim.
  void UpdateUvs();
  const std::vector<Vec2>& uvs() const { return uvs_; }
  // A mesh sharing this one's geometry (its parent's when this is linked itself), with this
  // one's region and colour; deformation inherited.
  std::shared_ptr<MeshAttachment> NewLinkedMesh() const;
  // Makes this a linked mesh of `parent`: geometry shared from it.
  void LinkTo(std::shared_ptr<MeshAttachment> parent);

 private:
  std::shared_ptr<AtlasRegion> region_;
  std::vector<Vec2> uvs_;
};

class ClippingAttachment : public VertexAttachment {
 public:
  explicit ClippingAttachment(std::string name)
      : VertexAttachment(std::move(name), AttachmentKind::Clipping) {}
  std::shared_ptr<Attachment> Copy() const override;
  int endSlot = -1;  // the last slot clipped; -1: to the end of the draw order
};

// A copy of `attachment` remapped onto `region`: a region attachment gets the region without its
// offset updated, is sized to the region's original size x scale (useTrimmedOriginalSize), else
// to its size x scale unless useOriginalRegionSize keeps the old size, and then its offset is
// recomputed; a mesh becomes a linked clone (cloneMeshAsLinked) or a plain copy and takes the
// region with its uvs; anything else is a plain copy.
std::shared_ptr<Attachment> RemappedClone(const Attachment& attachment,
                                          std::shared_ptr<AtlasRegion> region,
                                          bool cloneMeshAsLinked, bool useOriginalRegionSize,
                                          float scale, bool useTrimmedOriginalSize = false);
// The material that draws it: its region's page material; null for clipping attachments and
// attachments without a region.
std::shared_ptr<Material> MaterialOf(const Attachment& attachment);

// A copy, meshes linked when asked.
std::shared_ptr<Attachment> CloneAttachment(const Attachment& attachment, bool cloneMeshAsLinked);

}  // namespace engine
