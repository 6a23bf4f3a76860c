// The mesh a UI graphic builds in its own local space (the pivot at the origin): vertices with
// a colour and a texture coordinate, and triangles as vertex index triples. A graphic's mesh
// hooks may rewrite it before the canvas draws it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/value_types.h"

namespace engine {

struct UiVertex {
  Vec3 position{0};
  Color color{1, 1, 1, 1};
  Vec2 uv{0};
};

class UiMesh {
 public:
  // More than this many vertices are not built: a bad document cannot make a graphic explode.
  static constexpr std::size_t kMaxVertices = 1 << 18;

  std::vector<UiVertex> vertices;
  std::vector<std::uint32_t> indices;  // triangles

  void Clear() {
    vertices.clear();
    indices.clear();
  }
  bool full() const { return vertices.size() + 4 > kMaxVertices; }
  // The index of the new vertex; nothing is added once the mesh is full.
  std::uint32_t AddVertex(Vec2 position, Color color, Vec2 uv);
  // Indices relative to the whole list; out-of-range triangles are dropped.
  void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
  // Four vertices (min.x, min.y), (min.x, max.y), (max.x, max.y), (max.x, min.y) with the
  // matching texture corners, and the triangles (0, 1, 2) and (2, 3, 0).
  void AddQuad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Color color);
};

}  // namespace engine
