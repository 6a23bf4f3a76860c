// Base of everything a canvas draws: a colour, a material, whether pointer rays stop on it, and
// the mesh it builds inside its UI transform's rectangle. The mesh is built again only when the
// graphic changed (a setter, its rectangle, a mesh hook asked), so a frame's cost follows what
// changed. Mesh hooks (MeshModifier components on the same object) rewrite the built mesh.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/render/draw_list.h"
#include "engine/render/material.h"
#include "engine/ui/ui_mesh.h"

namespace engine {

class Camera;
class Canvas;
class Graphic;

// A component that rewrites the mesh of the graphic on its object (mirroring, rounded corners,
// border bands...). Call graphic->SetVerticesDirty() when a setting of the hook changes.
class MeshModifier : public Behaviour {
 public:
  virtual void ModifyMesh(UiMesh& mesh) = 0;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  Graphic* graphic() const;
};

class Graphic : public Behaviour {
 public:
  Color color() const { return color_; }
  void SetColor(Color color);
  // Only the colour's alpha; what a fade calls.
  void SetAlpha(float alpha);
  // A second colour multiplied in when drawn (a control's state tint), apart from the colour.
  Color tint() const { return tint_; }
  void SetTint(Color tint);
  // Null stands for the default UI material.
  const std::shared_ptr<Material>& material() const { return material_; }
  void SetMaterial(std::shared_ptr<Material> material);
  const Material& materialForRendering() const;
  // A culled graphic is not drawn but still takes pointer rays.
  bool culled() const { return culled_; }
  void SetCulled(bool culled) { culled_ = culled; }
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool on) { raycastTarget_ = on; }

  UiTransform* uiTransform() const;
  // The rectangle the mesh fills, in local space.
  Rect rect() const;
  // The canvas it draws on: the nearest in its parents (null when there is none).
  Canvas* canvas() const;

  void SetVerticesDirty() { verticesDirty_ = true; }
  // The mesh as it is now, built first when stale.
  const UiMesh& mesh();
  // How many times the mesh was built, for tests and figures.
  std::uint64_t meshBuilds() const { return meshBuilds_; }

  // The texture it samples (null: white).
  virtual std::shared_ptr<Texture> mainTexture() const { return nullptr; }
  // Whether a pointer at `screen` (pixels) counts as over it; the rectangle test passed already.
  virtual bool IsRaycastLocationValid(Vec2 /*screen*/, const Camera* /*camera*/) const {
    return true;
  }
  // False when IsRaycastLocationValid decides alone, its area reaching past the rectangle.
  virtual bool RaycastWithinRect() const { return true; }
  // Sizes the rectangle to the picture's own size, where it has one.
  virtual void SetNativeSize() {}

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Builds the mesh into `mesh` (cleared before); the default is one quad of the colour.
  virtual void PopulateMesh(UiMesh& mesh);
  // True when something the mesh depends on changed behind the setters' back.
  virtual bool MeshStale() const { return false; }

  Color color_{1, 1, 1, 1};
  std::shared_ptr<Material> material_;
  bool raycastTarget_ = true;
  bool culled_ = false;

 private:
  friend class Canvas;
  friend class GraphicRaycaster;
  friend void RegisterUiTypes();
  UiMesh mesh_;
  Color tint_{1, 1, 1, 1};
  bool verticesDirty_ = true;
  Rect builtRect_;
  std::uint64_t meshBuilds_ = 0;
  std::uint64_t meshRevision_ = 0;

 public:
  // What the canvas made of the mesh: world-space vertices, clipped, alpha applied.
  struct Placed {
    Mat4 matrix{0};
    Mat4 canvasMatrix{0};
    std::uint64_t meshRevision = ~0ull;
    float alpha = -1;
    Color tint;
    bool clipped = false;
    Rect clip;
    std::vector<BatchVertex> vertices;
    std::vector<std::uint32_t> indices;
    Vec3 lo{0}, hi{0};  // world box of the vertices
    std::uint64_t placeRevision = 0;
    // The box in canvas space, and what it was worked out from.
    Rect box;
    Mat4 boxCanvas{0};
    std::uint64_t boxRevision = ~0ull;
  };

 private:
  Placed placed_;
};

// The default material of UI graphics: the sprite program with alpha blending.
std::shared_ptr<Material> DefaultUiMaterial();

}  // namespace engine
