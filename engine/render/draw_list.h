// Private to render: what renderers hand a camera for one render. Sprites and lines add
// world-space vertices that draw in batches; meshes add a draw of their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/value_types.h"

namespace engine {

class Material;
class Mesh;
class Renderer;
class Camera;

struct BatchVertex {
  float x, y, z;
  std::uint8_t r, g, b, a;
  float u, v;
};

struct DrawItem {
  const Material* material = nullptr;
  unsigned texture = 0;  // GL name of the main texture: batches share it
  int queue = 0;
  int layerOrder = 0;
  int order = 0;
  float distance = 0;  // along the camera's forward
  // Inside a sorting group (0: none): layer order, order and distance above are the group's,
  // these the renderer's own.
  std::int64_t group = 0;
  int innerLayerOrder = 0;
  int innerOrder = 0;
  float innerDistance = 0;
  std::uint32_t sequence = 0;
  // Batched geometry: indices into DrawList::indices (relative to the vertex pool).
  std::uint32_t firstIndex = 0, indexCount = 0;
  // A mesh draw instead.
  Mesh* mesh = nullptr;
  int subMesh = 0;
  Mat4 model{1};
};

struct DrawList {
  const Camera* camera = nullptr;
  Vec3 cameraPosition{0};
  Vec3 cameraForward{0, 0, 1};
  std::vector<BatchVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<DrawItem> items;

  void Clear() {
    vertices.clear();
    indices.clear();
    items.clear();
    layerKnown_ = false;  // the layers may have been defined anew since
  }
  // Starts an item of the renderer's sorting for `material`; the caller fills its geometry.
  DrawItem& Add(const Renderer& renderer, const Material& material, Vec3 center);
  // Adds a quad (corners counter-clockwise from the lower left) to the item.
  void AddQuad(DrawItem& item, const Vec3 (&corners)[4], const Vec2 (&uvs)[4], Color color);

 private:
  bool layerKnown_ = false;
  std::string lastLayer_;
  int lastLayerOrder_ = 0;
  int LayerOrder(const std::string& layer);
};

std::uint8_t ColorByte(float v);

}  // namespace engine
