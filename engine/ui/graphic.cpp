/*
 * Holds a graphic's colour, material and mesh, and rebuilds the mesh lazily. Setters and modifiers
 * only mark the vertices dirty; the next request for the mesh fills it, passes it through the
 * object's modifiers and checks the indices. Subclasses can supply their own shape through
 * PopulateMesh.
 */
#include "engine/ui/graphic.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {
// NaN and infinity become 1, so a broken alpha shows as opaque.
float Clamp01(float v) {
  return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 1.f;
}
}  // namespace

std::shared_ptr<Material> DefaultUiMaterial() {
  return Material::DefaultSprite();
}

Graphic* MeshModifier::graphic() const {
  return sceneObject() ? sceneObject()->GetComponent<Graphic>() : nullptr;
}
void MeshModifier::OnEnable() {
  // Turning a modifier on or off changes the finished mesh, so both force a rebuild.
  if (Graphic* g = graphic()) g->SetVerticesDirty();
}
void MeshModifier::OnDisable() {
  if (Graphic* g = graphic()) g->SetVerticesDirty();
}

void Graphic::SetColor(Color c) {
  c = {Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), Clamp01(c.a)};
  // Compared after clamping, so setting 1.5 over a stored 1 costs no rebuild.
  if (c == color_) return;
  color_ = c;
  verticesDirty_ = true;
}

void Graphic::SetAlpha(float alpha) {
  Color c = color_;
  c.a = alpha;
  SetColor(c);
}

void Graphic::SetTint(Color c) {
  // Leaves the vertices alone: the tint is not part of the mesh built here.
  tint_ = {Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), Clamp01(c.a)};
}

void Graphic::SetMaterial(std::shared_ptr<Material> material) {
  material_ = std::move(material);
}

const Material& Graphic::materialForRendering() const {
  static const std::shared_ptr<Material> fallback = DefaultUiMaterial();
  return material_ ? *material_ : *fallback;
}

UiTransform* Graphic::uiTransform() const {
  return dynamic_cast<UiTransform*>(transform());
}

Rect Graphic::rect() const {
  const UiTransform* t = uiTransform();
  // Without a UiTransform the rectangle is empty, and mesh() then skips PopulateMesh.
  return t ? t->rect() : Rect{};
}

Canvas* Graphic::canvas() const {
  return sceneObject() ? sceneObject()->GetComponentInParent<Canvas>() : nullptr;
}

const UiMesh& Graphic::mesh() {
  const Rect r = rect();
  if (verticesDirty_ || !(r == builtRect_) || MeshStale()) {
    // Cleared before the hooks run, so a change they mark is kept for the next call.
    verticesDirty_ = false;
    builtRect_ = r;
    mesh_.Clear();
    // A rectangle that is not a number or has no area draws nothing.
    const bool drawable = std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) &&
                          std::isfinite(r.height) && r.width > 0 && r.height > 0;
    if (drawable) PopulateMesh(mesh_);
    // Modifiers run in component order, each on the previous one's output, even when the rectangle
    // left the mesh empty.
    for (const auto& c : sceneObject()->components()) {
      auto* m = dynamic_cast<MeshModifier*>(c.get());
      if (m && m->IsActiveAndEnabled()) m->ModifyMesh(mesh_);
    }
    // A hook may have broken the triangle list; a bad index never reaches the batch.
    const auto n = static_cast<std::uint32_t>(mesh_.vertices.size());
    if (mesh_.vertices.size() > UiMesh::kMaxVertices) mesh_.Clear();
    std::erase_if(mesh_.indices, [n](std::uint32_t i) { return i >= n; });
    // Cuts a trailing partial triangle: 8 indices become 6.
    mesh_.indices.resize(mesh_.indices.size() / 3 * 3);
    ++meshBuilds_;
    ++meshRevision_;
  }
  return mesh_;
}

void Graphic::PopulateMesh(UiMesh& mesh) {
  const Rect r = rect();
  mesh.AddQuad({r.x, r.y}, {r.x + r.width, r.y + r.height}, {0, 0}, {1, 1}, color_);
}

void Graphic::OnEnable() {
  verticesDirty_ = true;
}
void Graphic::OnDisable() {}

}  // namespace engine
