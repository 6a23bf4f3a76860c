// The canvas of Paint: its quad, its render textures and clearing them.
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/render/effect_shaders.h"
#include "engine/render/immediate.h"
#include "engine/render/mesh_renderer.h"
#include "src/effects/paint.h"

namespace mossbay {

using engine::RenderTexture;

// Builds the quad from canvasWidth and canvasHeight, so ClearWithNewSize stores the new size
// before calling this. The new material carries no textures yet; they are set on it once they
// exist.
void Paint::RebuildMesh() {
  auto* renderer = sceneObject()->GetOrAddComponent<engine::MeshRenderer>();
  // Whatever the last build made goes, even where a script still holds it.
  if (mesh_) engine::DestroyAsset(mesh_);
  if (canvasMaterial_) engine::DestroyAsset(canvasMaterial_);
  // The halving is done in whole pixels before the conversion to units: 512 gives 256 and so 2.56
  // units either side of the origin, and 513 gives the same.
  const float hw = static_cast<float>(canvasWidth / 2) / kPixelsPerUnit;
  const float hh = static_cast<float>(canvasHeight / 2) / kPixelsPerUnit;
  mesh_ = std::make_shared<engine::Mesh>();
  mesh_->SetName("Paint canvas");
  // Corners run lower left, upper left, upper right, lower right. The texture coordinates below
  // follow the same order, which puts canvas pixel (0, 0) at the lower left.
  mesh_->SetVertices({{-hw, -hh, 0}, {-hw, hh, 0}, {hw, hh, 0}, {hw, -hh, 0}});
  mesh_->SetUv({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  mesh_->SetTriangles({0, 1, 2, 2, 3, 0});
  canvasMaterial_ = std::make_shared<engine::Material>(engine::EffectShaderNames::kPaintCanvas);
  canvasMaterial_->SetName("Paint canvas");
  canvasMaterial_->SetBlend(engine::BlendMode::Alpha);
  canvasMaterial_->SetRenderQueue(engine::kQueueTransparent);
  renderer->SetMesh(mesh_);
  renderer->SetMaterial(canvasMaterial_);
}

// Leaves all four pointers null, the state by which Clear and ClearWithTexture know there is no
// canvas. The target set is built over draw_ and temp_, so it goes before they are given back.
void Paint::ReleaseTextures() {
  strokeTargets_.reset();
  for (auto* rt : {&canvas_, &canvas2_, &draw_, &temp_}) {
    RenderTexture::ReleaseTemporary(*rt);
    rt->reset();
  }
}

void Paint::ClearWithNewSize(std::int32_t width, std::int32_t height, engine::Color color) {
  const int bound = RenderTexture::MaxDimension();
  if (width < 1 || height < 1 || width > bound || height > bound) {
    engine::Log::Error("Paint: a canvas of " + std::to_string(width) + "x" +
                           std::to_string(height) + " is outside 1.." + std::to_string(bound),
                       sceneObject());
    return;
  }
  canvasWidth = width;
  canvasHeight = height;
  RebuildMesh();
  // Given back first, so a canvas of the same size gets the same textures again.
  ReleaseTextures();
  // All four or none: if the third request fails, the first two are given back as well. A canvas_
  // that is set therefore means the other three are too, and Clear relies on that when it tests
  // canvas_ alone.
  for (auto* rt : {&canvas_, &canvas2_, &draw_, &temp_}) {
    *rt = RenderTexture::GetTemporary(width, height, 24);
    if (!*rt) {
      engine::Log::Error("Paint: no render texture for the canvas", sceneObject());
      ReleaseTextures();
      return;
    }
  }
  strokeTargets_ = engine::RenderTargetSet::Create({draw_, temp_});
  canvasMaterial_->SetTexture("_MainTex", canvas_);
  canvasMaterial_->SetTexture("_TempTex", temp_);
  canvasMaterial_->SetTexture("_DrawTex", draw_);
  Clear(color);
}

void Paint::Clear() {
  Clear(kMaskClear);
}

// The colour goes to both canvas textures, while the stroke textures always get kMaskClear so that
// no stroke is pending.
void Paint::Clear(engine::Color color) {
  if (!canvas_) return;
  engine::ClearRenderTexture(canvas_.get(), color);
  engine::ClearRenderTexture(canvas2_.get(), color);
  engine::ClearRenderTexture(draw_.get(), kMaskClear);
  engine::ClearRenderTexture(temp_.get(), kMaskClear);
  // The next pass may not build on the old stroke result, which has just been wiped, so it has to
  // redo more than the newly stamped pixels. With draw_ and temp_ cleared alike their alphas agree
  // again, hence maskInSync_.
  passValid_ = false;
  maskInSync_ = cleared_ = true;
}

void Paint::ClearWithTexture(const std::shared_ptr<engine::Texture>& texture, engine::Color color) {
  if (!texture) {
    engine::Log::Error("Paint: ClearWithTexture without a texture; cleared to the colour",
                       sceneObject());
    ClearWithNewSize(canvasWidth, canvasHeight, color);
    return;
  }
  const bool follow = canvasSizeFollowClearTexture;
  // The canvas starts transparent here; the caller's colour is not a clear colour but goes to the
  // cover material that draws the texture.
  ClearWithNewSize(follow ? texture->width() : canvasWidth,
                   follow ? texture->height() : canvasHeight, kMaskClear);
  // Null when the textures could not be had, or when a refused size met an object without a
  // canvas.
  if (!canvas_) return;
  coverMaterial_->SetMainColor(color);
  engine::Blit(texture, canvas_.get(), *coverMaterial_);
}

std::shared_ptr<RenderTexture> Paint::GetCanvasRenderTexture() const {
  // Reads the texture back from the material, and gives null before the first RebuildMesh has made
  // one.
  return canvasMaterial_ ? canvasMaterial_->GetRenderTexture("_MainTex") : nullptr;
}

void RegisterPaintType() {
  engine::Types::Register<Paint>("Paint")
      .Base<engine::Behaviour>()
      .Requires<engine::MeshRenderer>()
      .Unique()
      .Field("debugDraw", &Paint::debugDraw)
      .Field("mode", &Paint::mode)
      .Field("drawCamera", &Paint::drawCamera)
      .Field("canvasWidth", &Paint::canvasWidth)
      .Field("canvasHeight", &Paint::canvasHeight)
      .Field("canvasSizeFollowClearTexture", &Paint::canvasSizeFollowClearTexture)
      .Field("brushTexture", &Paint::brushTexture)
      .Field("brushColor", &Paint::brushColor)
      .Field("brushScale", &Paint::brushScale)
      .Field("drawStep", &Paint::drawStep)
      .Field("drawSpacing", &Paint::drawSpacing)
      .Field("scratchTexture", &Paint::scratchTexture)
      .Field("patternTextures", &Paint::patternTextures)
      .Field("randomizePatternTexures", &Paint::randomizePatternTexures)
      .Field("startCanvasColor", &Paint::startCanvasColor)
      .Field("startClearWithScratchTexture", &Paint::startClearWithScratchTexture);
}

}  // namespace mossbay
