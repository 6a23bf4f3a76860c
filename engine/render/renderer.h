// Base of everything a camera draws: materials, a sorting layer and order, world bounds.
// An enabled renderer on an active object is drawn by every camera whose culling mask holds its
// object's layer and whose view its bounds touch. Before a camera draws it, the behaviours of its
// object get OnBeforeRender(camera).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/bounds.h"
#include "engine/render/material.h"

namespace engine {

class Camera;
struct DrawList;

class Renderer : public Behaviour {
 public:
  ~Renderer() override;

  // The first material; setting it replaces the first slot.
  std::shared_ptr<Material> material() const;
  void SetMaterial(std::shared_ptr<Material> material);
  const std::vector<std::shared_ptr<Material>>& materials() const { return materials_; }
  void SetMaterials(std::vector<std::shared_ptr<Material>> materials);

  const std::string& sortingLayerName() const { return sortingLayer_; }
  void SetSortingLayerName(std::string name) { sortingLayer_ = std::move(name); }
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

  // World-space box of what it draws.
  virtual Bounds bounds() const = 0;

  // Private to render: adds this renderer's draws for the camera of `list`.
  virtual void Submit(DrawList& list) = 0;
  // False, logged once until it becomes finite again, when the world matrix is not a number.
  bool CheckPlacement();
  // Private to render: Submit only adds draws to the list (no script, no log, no state anyone
  // could read), so a camera may call it before it knows whether render hooks run.
  bool plainSubmit() const { return plainSubmit_; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  friend void RegisterRendererTypes();
  std::vector<std::shared_ptr<Material>> materials_;
  std::string sortingLayer_ = "Default";
  int sortingOrder_ = 0;
  bool plainSubmit_ = false;

 private:
  bool nanLogged_ = false;
};

// Private to render: the enabled renderers, in the order they were enabled.
std::vector<Renderer*>& EnabledRenderers();

}  // namespace engine
