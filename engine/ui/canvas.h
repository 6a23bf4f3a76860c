// A canvas: the root of a tree of UI elements, drawn in one of three modes. Overlay canvases
// draw over every camera in screen pixels; a camera canvas sits at a plane distance in front of
// its camera and fills its view; a world canvas is a flat object in the scene. Canvases sort by
// their sorting layer and order like every renderer. Only a root canvas (none above it) draws;
// a canvas below another is part of its tree.
//
// Once per frame the canvas walks its tree in order (parents before children, children in
// order), applies alpha groups and masks, and draws each graphic's mesh, batched with its
// neighbours of the same material and texture. A graphic's world vertices are made again only
// when its mesh, its placement, its alpha or its clipping changed.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas_batches.h"
#include "engine/ui/graphic.h"

namespace engine {

class Graphic;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

// What the alpha groups and masks above a graphic make of it.
struct UiGroupState {
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool clipped = false;
  Rect clip;  // canvas space, when clipped
};

struct CanvasEntry {
  Graphic* graphic = nullptr;
  UiGroupState state;
  bool drawn = true;  // false for a mask's hidden graphic, which still takes pointer rays
};

class Canvas : public Renderer {
 public:
  Canvas();
  ~Canvas() override;

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  // The camera of a camera canvas; for a world canvas, the camera pointer events come through
  // (the main camera when unset).
  Ref<Camera> worldCamera;
  float planeDistance = 100;

  // Canvas units per screen pixel's worth of size; the canvas scaler sets it.
  float scaleFactor() const { return scaleFactor_; }
  void SetScaleFactor(float factor);

  bool isRootCanvas() const;
  // The canvas that draws this one's tree.
  Canvas* rootCanvas();
  // Null for an overlay canvas (screen pixels are world units there).
  Camera* eventCamera() const;

  // Walks the tree: the graphics in drawing order with their group state. Placement first
  // follows the screen or the camera. Cheap; the event system calls it before a ray cast.
  const std::vector<CanvasEntry>& CollectEntries();
  // Collects, then builds stale meshes and world vertices. Once per frame unless forced.
  void Refresh(bool force = false);
  const std::vector<CanvasEntry>& entries() const { return entries_; }
  // Graphics whose world vertices were made again in the last refresh.
  int replacedLastRefresh() const { return replaced_; }

  // A world point as screen pixels, through the event camera (overlay: the point itself).
  Vec2 WorldToScreen(Vec3 world) const;
  // The ray into the canvas from a screen point: overlay canvases look along +z.
  Ray ScreenRay(Vec2 screen) const;

  Bounds bounds() const override;
  void Submit(DrawList& list) override;
  // Overlay canvases, and camera canvases without a camera, draw after every camera.
  bool drawsAsOverlay() const;
  void SubmitOverlay(DrawList& list);

  void OnEnable() override;
  void OnDisable() override;

  // Every enabled canvas, in the order they were enabled.
  static const std::vector<Canvas*>& All();

 private:
  friend void RegisterUiTypes();
  void FitToScreen();
  void Place(Graphic& g, const UiGroupState& state);
  static void Bound(Graphic::Placed& p);
  void Append(DrawList& list, Graphic& g);
  float scaleFactor_ = 1;
  std::vector<CanvasEntry> entries_;
  std::vector<Graphic*> drawn_;  // what draws, in batching order
  std::vector<BatchCandidate> candidates_;
  std::vector<std::uint32_t> order_;
  std::vector<Graphic*> lastDrawn_;
  std::vector<BatchCandidate> lastCandidates_;
  std::int64_t refreshedFrame_ = -1;
  int replaced_ = 0;
  Mat4 toCanvas_{1};  // world to canvas space, for the clipping
  Mat4 fromCanvas_{1};
};

// Plugs the overlay pass into the renderer's frame (once).
void InstallUiOverlay();

}  // namespace engine
