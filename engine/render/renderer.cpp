/*
 * Keeps the list of enabled renderers and turns what they submit into sortable draw items.
 * OnEnable puts a renderer on the list; OnDisable or the destructor takes it off. A submitting
 * sprite or text calls DrawList::Add once for an item with its sorting keys filled in, then
 * AddQuad for each rectangle. Items share one vertex array and one index array, and each item
 * covers a range of the indices.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/draw_list.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/sorting_group.h"
#include "engine/render/sorting_layers.h"

namespace engine {

std::vector<Renderer*>& EnabledRenderers() {
  // The world removes renderers as it destroys them, so none outlive a reset.
  static std::vector<Renderer*> list;
  return list;
}

Renderer::~Renderer() {
  std::erase(EnabledRenderers(), this);
}

std::shared_ptr<Material> Renderer::material() const {
  return materials_.empty() ? nullptr : materials_.front();
}

void Renderer::SetMaterial(std::shared_ptr<Material> material) {
  if (materials_.empty()) {
    materials_.push_back(std::move(material));
  } else {
    materials_.front() = std::move(material);
  }
}

void Renderer::SetMaterials(std::vector<std::shared_ptr<Material>> materials) {
  materials_ = std::move(materials);
}

// Infinity counts as bad here as well as NaN. The flag follows the latest result, so a matrix that
// stays bad is logged once, and one that recovers and breaks again is logged again.
bool Renderer::CheckPlacement() {
  const Mat4& m = transform()->worldMatrix();
  bool finite = true;
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) finite &= std::isfinite(m[c][r]);
  }
  if (!finite && !nanLogged_) {
    Log::Error("Renderer skipped: its transform is not a number", sceneObject());
  }
  nanLogged_ = !finite;
  return finite;
}

void Renderer::OnEnable() {
  FrameRenderer::Install();
  auto& list = EnabledRenderers();
  // The search keeps a repeated enable from listing the renderer twice.
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Renderer::OnDisable() {
  std::erase(EnabledRenderers(), this);
}

std::uint8_t ColorByte(float v) {
  // NaN is caught first because clamp would pass it through, and converting NaN to an integer is
  // undefined.
  v = std::isnan(v) ? 0 : std::clamp(v, 0.f, 1.f);
  // Adding a half rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128.
  return static_cast<std::uint8_t>(v * 255.f + 0.5f);
}

int DrawList::LayerOrder(const std::string& layer) {
  // Neighbours mostly share a layer: the last name's order is kept for the next.
  if (!layerKnown_ || layer != lastLayer_) {
    lastLayer_ = layer;
    lastLayerOrder_ = SortingLayers::OrderOf(layer);
    layerKnown_ = true;
  }
  return lastLayerOrder_;
}

DrawItem& DrawList::Add(const Renderer& renderer, const Material& material, Vec3 center) {
  DrawItem& item = items.emplace_back();
  item.material = &material;
  item.queue = material.renderQueue();
  item.layerOrder = LayerOrder(renderer.sortingLayerName());
  item.order = renderer.sortingOrder();
  // This is depth along the view direction, not straight-line distance: with the camera at z = -10
  // facing +z, a centre at (3, 0, 0) gets 10.
  item.distance = glm::dot(center - cameraPosition, cameraForward);
  if (const SortingGroup* g = SortingGroup::Enclosing(renderer.sceneObject())) {
    // The renderer's own keys must move to the inner fields before the group's keys overwrite the
    // outer ones.
    item.group = g->GetInstanceId();
    item.innerLayerOrder = item.layerOrder;
    item.innerOrder = item.order;
    item.innerDistance = item.distance;
    item.layerOrder = LayerOrder(g->sortingLayerName);
    item.order = g->sortingOrder;
    item.distance = glm::dot(g->transform()->position() - cameraPosition, cameraForward);
  }
  item.sequence = static_cast<std::uint32_t>(items.size());
  // AddQuad only raises indexCount, so an item's range is contiguous only if its quads are all
  // added before the next item's.
  item.firstIndex = static_cast<std::uint32_t>(indices.size());
  return item;
}

void DrawList::AddQuad(DrawItem& item, const Vec3 (&corners)[4], const Vec2 (&uvs)[4],
                       Color color) {
  const auto base = static_cast<std::uint32_t>(vertices.size());
  const std::uint8_t r = ColorByte(color.r), g = ColorByte(color.g), b = ColorByte(color.b),
                     a = ColorByte(color.a);
  BatchVertex v[4];
  for (int i = 0; i < 4; ++i)
    v[i] = {corners[i].x, corners[i].y, corners[i].z, r, g, b, a, uvs[i].x, uvs[i].y};
  vertices.insert(vertices.end(), v, v + 4);
  // Two triangles share the diagonal from corner 0 to corner 2. With 8 vertices already stored the
  // indices are 8, 9, 10 and 8, 10, 11.
  const std::uint32_t k[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
  indices.insert(indices.end(), k, k + 6);
  item.indexCount += 6;
}

}  // namespace engine
