// Paint: turns its object into a canvas, a flat quad showing render textures that brush stamps
// change. Scripts set the brush, colour and mode and feed stroke points in world or screen
// space; stamps are spaced evenly along each segment. Colour paints, Erase takes away, Scratch
// reveals the scratch picture, ScratchCover scratches the cover away over it, Pattern stamps
// pattern pictures. A stroke builds up in the temporary texture and is baked into the canvas
// when the mode, colour or scratch picture changes. Needs a mesh renderer (added with it); at
// most one per object. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/value_types.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_target_set.h"
#include "engine/render/render_texture.h"
#include "src/effects/paint_stroke.h"

namespace mossbay {

class Paint : public engine::Behaviour {
 public:
  enum class Mode : std::int32_t {
    Color = 0,
    Erase = 1,
    Scratch = 2,
    ScratchCover = 3,
    Pattern = 4
  };

  // Canvas pixels per world unit.
  static constexpr float kPixelsPerUnit = 100;
  // The clear colour of the stroke textures: transparent white.
  static constexpr engine::Color kMaskClear{1, 1, 1, 0};

  bool debugDraw = false;
  Mode mode = Mode::Color;
  engine::Ref<engine::Camera> drawCamera;
  std::int32_t canvasWidth = 512;
  std::int32_t canvasHeight = 512;
  bool canvasSizeFollowClearTexture = true;
  std::shared_ptr<engine::Texture> brushTexture;
  engine::Color brushColor{0, 0, 0, 1};
  float brushScale = 1;
  std::uint32_t drawStep = 1;
  std::uint32_t drawSpacing = 1;
  std::shared_ptr<engine::Texture> scratchTexture;
  std::vector<std::shared_ptr<engine::Texture>> patternTextures;
  bool randomizePatternTexures = false;
  engine::Color startCanvasColor{1, 1, 1, 1};
  bool startClearWithScratchTexture = true;

  std::string sortingLayerName() const;
  void SetSortingLayerName(std::string name);
  std::int32_t sortingOrder() const;
  void SetSortingOrder(std::int32_t order);

  void SetMode(Mode newMode);
  void Initialize();
  void DrawLine(engine::Vec3 worldPosition);
  void DrawLineByScreenPosition(engine::Vec2 screenPosition);
  void RenderTempToCanvas();
  void Clear();
  void Clear(engine::Color color);
  // Sizes outside 1 to the render-texture bound are refused (logged); the canvas stays.
  void ClearWithNewSize(std::int32_t width, std::int32_t height, engine::Color color);
  // A missing texture is logged and clears with the current size instead.
  void ClearWithTexture(const std::shared_ptr<engine::Texture>& texture, engine::Color color);
  std::shared_ptr<engine::RenderTexture> GetCanvasRenderTexture() const;

  // The canvas pixel of a world point (origin at the quad's lower left).
  engine::Vec2 WorldToCanvas(engine::Vec3 world) const;
  // Seeds the random choice of pattern stamps.
  void SeedPatternRandom(std::uint32_t seed) { random_.seed(seed); }

  // For tests and figures: the textures, mesh and canvas material in use.
  const std::shared_ptr<engine::RenderTexture>& drawTexture() const { return draw_; }
  const std::shared_ptr<engine::RenderTexture>& tempTexture() const { return temp_; }
  const std::shared_ptr<engine::RenderTexture>& bakeTexture() const { return canvas2_; }
  const std::shared_ptr<engine::Mesh>& canvasMesh() const { return mesh_; }
  const std::shared_ptr<engine::Material>& canvasMaterial() const { return canvasMaterial_; }
  const PaintStroke& stroke() const { return stroke_; }

  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  friend void RegisterPaintType();
  void RebuildMesh();
  void ReleaseTextures();
  void Stamp(const std::vector<engine::Vec2>& stamps, engine::Material& material,
             const std::shared_ptr<engine::Texture>& texture);
  void StampPatterns(const std::vector<engine::Vec2>& stamps);
  void RenderStamps(const std::vector<engine::Vec2>& stamps);
  void ScratchPass(const std::vector<engine::Vec2>& stamps);
  bool StampThrough(const std::vector<engine::Vec2>& stamps);
  const std::shared_ptr<engine::Texture>& StrokePicture() const;
  bool IsOpaque(const std::shared_ptr<engine::Texture>& picture);
  void RememberPass(const std::shared_ptr<engine::Texture>& picture);

  std::shared_ptr<engine::Mesh> mesh_;
  std::shared_ptr<engine::Material> canvasMaterial_;
  std::shared_ptr<engine::RenderTexture> canvas_, canvas2_, draw_, temp_;
  std::shared_ptr<engine::Material> drawMaterial_, eraseMaterial_, scratchMaterial_, bakeMaterial_,
      coverMaterial_;
  PaintStroke stroke_;
  std::vector<engine::Vec2> stamps_;
  std::int32_t patternIndex_ = -1;
  Mode lastMode_ = Mode::Color;
  engine::Color lastBrushColor_{0, 0, 0, 1};
  std::shared_ptr<engine::Texture> lastScratchTexture_;
  std::mt19937 random_{std::random_device{}()};
  // What the stroke result was last made from: while it stays, a pass redoes only the pixels
  // new stamps touched.
  bool passValid_ = false;
  Mode passMode_ = Mode::Color;
  engine::Color passColor_;
  std::shared_ptr<engine::Texture> passScratch_;
  // The draw and temporary textures as one target: over an opaque picture a stamp makes the
  // mask and the stroke result in one draw. That holds while the result's alpha is the mask's
  // (both cleared, or made from it over an opaque picture).
  std::unique_ptr<engine::RenderTargetSet> strokeTargets_;
  std::shared_ptr<engine::Material> drawScratchMaterial_;
  bool maskInSync_ = true;
  bool cleared_ = true;
  const engine::Texture* opaqueChecked_ = nullptr;
  std::uint64_t opaqueRevision_ = 0;
  bool opaque_ = false;
};

void RegisterPaintType();

}  // namespace mossbay
