/*
 * Collects vertices and index triples up to a fixed limit.
 */
#include "engine/ui/ui_mesh.h"

namespace engine {

std::uint32_t UiMesh::AddVertex(Vec2 position, Color color, Vec2 uv) {
  const auto index = static_cast<std::uint32_t>(vertices.size());
  // The index returned here is one past the end, so AddTriangle drops any triangle that uses it
  // while the mesh stays full.
  if (vertices.size() >= kMaxVertices) return index;
  vertices.push_back({Vec3(position, 0), color, uv});
  return index;
}

void UiMesh::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  const auto n = static_cast<std::uint32_t>(vertices.size());
  if (a >= n || b >= n || c >= n) return;
  indices.push_back(a);
  indices.push_back(b);
  indices.push_back(c);
}

void UiMesh::AddQuad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Color color) {
  // Checks room for all four corners, so a quad is added whole or not at all.
  if (full()) return;
  const std::uint32_t i = AddVertex(min, color, uvMin);
  AddVertex({min.x, max.y}, color, {uvMin.x, uvMax.y});
  AddVertex(max, color, uvMax);
  AddVertex({max.x, min.y}, color, {uvMax.x, uvMin.y});
  AddTriangle(i, i + 1, i + 2);
  AddTriangle(i + 2, i + 3, i);
}

}  // namespace engine
