// Splits a mesh by a plane (in the mesh's space) into two closed halves: triangles the plane
// crosses are split, shared cut points are reused, and each half is closed by a cap whose texture
// coordinates map a section region of the texture. A cut the plane misses or only touches (no
// vertex strictly on one side, or a half without area) leaves the mesh whole. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/value_types.h"
#include "engine/render/mesh.h"

namespace mossbay {

// The points p with dot(normal, p) + distance == 0; the positive side is where that is above 0.
struct CutPlane {
  engine::Vec3 normal{0, 1, 0};
  float distance = 0;
  float GetDistanceToPoint(engine::Vec3 p) const;
};

class JXMeshCutter {
 public:
  struct VertexInfo {
    engine::Vec3 Pos{0};
    engine::Vec2 Uv{0};
  };
  struct VertexMapping {
    std::int32_t Side = 0;
    std::int32_t Index = 0;
  };
  struct CutEdge {
    int VertexIndex1 = 0;
    int VertexIndex2 = 0;
    int CutPointSideIndex = 0;
  };
  struct ConvexHullPoint {
    engine::Vec2 SectionPos{0};
    int SideVertexIndex = 0;
    float Dot = 0;
  };

  // mesh1 takes the negative side, mesh2 the positive one. False (outputs left null) when the
  // cut is degenerate or the mesh or plane is unusable (empty, non-finite, bad indices).
  bool CutMesh(const engine::Mesh& mesh, CutPlane localPlane, std::shared_ptr<engine::Mesh>& mesh1,
               std::shared_ptr<engine::Mesh>& mesh2, engine::Vec2 uvOffset = {0, 0},
               engine::Vec2 uvSize = {1, 1}, bool isQuad = true, bool isCenter = true);

 private:
  // Builds side `side`'s index list (splitting crossed triangles) and its cap.
  void CalcMesh(int side);
  int CutPoint(int side, int inside, int outside);
  void BuildCap(int side);
  void CalcUvsFromSideVertex(int side, int first, int count);
  std::shared_ptr<engine::Mesh> ToMesh(int side) const;

  std::vector<VertexInfo> sides_[2];
  std::vector<VertexMapping> mapping_;
  std::vector<engine::Vec3> vertices_;
  std::vector<engine::Vec2> uvs_;
  std::vector<int> triangles_;
  CutPlane plane_;
  engine::Vec2 uvOffset_{0}, uvSize_{1};
  bool isQuad_ = true, isCenter_ = true;
  // Per side being built.
  std::vector<CutEdge> cutEdges_;
  std::unordered_map<std::uint64_t, int> edgeLookup_;  // edge key -> index in cutEdges_
  std::vector<ConvexHullPoint> hull_;
  std::vector<int> indices_[2];
  float sideArea_[2] = {0, 0};
};

}  // namespace mossbay
