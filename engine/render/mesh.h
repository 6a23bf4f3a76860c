// A mesh: vertices with optional normals, colours and uvs, and one index list per sub-mesh
// (triangles). Index lists are checked against the vertex count when set and again before a
// draw, so a bad mesh is refused with a log line instead of reaching the driver.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/value_types.h"
#include "engine/render/bounds.h"

namespace engine {

class Mesh : public Asset {
 public:
  ~Mesh() override;

  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<Vec3>& normals() const { return normals_; }
  const std::vector<Color>& colors() const { return colors_; }
  const std::vector<Vec2>& uv() const { return uv_; }
  // Setting vertices recalculates the bounds.
  void SetVertices(std::vector<Vec3> vertices);
  // For geometry rebuilt every frame: the vertex list to rewrite in place (no copy, no
  // allocation), then VerticesRewritten. The bounds follow when next asked for. A changed count
  // drops the normals, colours and uvs.
  std::vector<Vec3>& RewriteVertices() { return vertices_; }
  void VerticesRewritten();
  // Normals, colours and uvs hold one entry per vertex or none; other counts are refused
  // (logged, false).
  bool SetNormals(std::vector<Vec3> normals);
  bool SetColors(std::vector<Color> colors);
  bool SetUv(std::vector<Vec2> uv);

  int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
  // Sub-meshes beyond the count are added; fewer drop the last ones.
  void SetSubMeshCount(int count);
  const std::vector<std::uint32_t>& GetTriangles(int subMesh = 0) const;
  // False (logged, nothing changed) for a count not a multiple of three, a negative index, one
  // at or past the vertex count, or a sub-mesh index out of range.
  bool SetTriangles(const std::vector<int>& indices, int subMesh = 0);
  // All sub-meshes' indices, in order.
  std::vector<int> triangles() const;

  const Bounds& bounds() const {
    if (boundsStale_) ComputeBounds();
    return bounds_;
  }
  void RecalculateBounds() { ComputeBounds(); }
  // Flat per-vertex normals from the triangles.
  void RecalculateNormals();
  void Clear();

  // True when every index of every sub-mesh is below the vertex count; logs once otherwise.
  bool CheckIndices() const;
  std::uint64_t revision() const { return revision_; }

  // Private to render: uploads when stale, then binds the vertex array. False when the mesh
  // cannot be drawn.
  bool BindForDrawing();
  // Byte offset and count of a sub-mesh inside the bound index buffer.
  void SubMeshRange(int subMesh, std::size_t* offset, std::size_t* count) const;

 private:
  std::vector<Vec3> vertices_;
  std::vector<Vec3> normals_;
  std::vector<Color> colors_;
  std::vector<Vec2> uv_;
  std::vector<std::vector<std::uint32_t>> subMeshes_{1};
  void ComputeBounds() const;
  mutable Bounds bounds_;
  mutable bool boundsStale_ = false;
  std::uint64_t revision_ = 1;
  std::uint64_t uploaded_ = 0;
  mutable std::uint64_t warnedAt_ = 0;
  unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
};

}  // namespace engine
