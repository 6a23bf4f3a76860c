/*
 * Paints strokes into render textures, keeping the stroke in progress apart from the finished
 * picture. A position goes through WorldToCanvas and stroke_ to become stamps, which RenderStamps
 * draws according to the mode. Colour and scratch strokes build a mask in draw_ and a coloured
 * result in temp_, patterns go straight into temp_, and erasing works on canvas_.
 * RenderTempToCanvas merges temp_ into canvas_ and empties both stroke textures; OnUpdate calls it
 * when the mode, brush colour or scratch texture changes. The flags passValid_, maskInSync_ and
 * cleared_ describe how temp_ relates to draw_ and decide which shortcuts may be used.
 */
#include "src/effects/paint.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/render/effect_shaders.h"
#include "engine/render/immediate.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/plain_textures.h"

namespace mossbay {
namespace {

using engine::Color;
using engine::Immediate;
using engine::Material;
using engine::RenderTexture;
using engine::Vec2;
using engine::Vec3;
using Names = engine::EffectShaderNames;

std::shared_ptr<Material> MakeMaterial(const char* shader, const char* name) {
  auto m = std::make_shared<Material>(shader);
  m->SetName(name);
  return m;
}

// The factors travel as floats because they are set as ordinary shader properties.
void SetFactors(Material& m, engine::BlendFactor src, engine::BlendFactor dst) {
  m.SetFloat("_BlendSrc", static_cast<float>(src));
  m.SetFloat("_BlendDst", static_cast<float>(dst));
}

bool IsScratchMode(Paint::Mode m) {
  return m == Paint::Mode::Scratch || m == Paint::Mode::ScratchCover;
}

// Names the modes whose stamps form a mask that still needs colouring, as opposed to those that
// draw their final result directly.
bool MasksStroke(Paint::Mode m) {
  return m == Paint::Mode::Color || IsScratchMode(m);
}

// True when a press or release happens, which is where one stroke ends and another may begin. Of
// several touches, only the first in the list counts.
bool PointerChanged() {
  if (engine::Input::GetMouseButtonDown(0) || engine::Input::GetMouseButtonUp(0)) return true;
  if (engine::Input::TouchCount() < 1) return false;
  const engine::TouchPhase p = engine::Input::Touches().front().phase;
  return p == engine::TouchPhase::Began || p == engine::TouchPhase::Ended ||
         p == engine::TouchPhase::Canceled;
}

}  // namespace

// Sorting is stored on the object's MeshRenderer. Without one, the getters give an empty name or 0
// and the setters do nothing.
std::string Paint::sortingLayerName() const {
  auto* r = sceneObject()->GetComponent<engine::MeshRenderer>();
  return r ? r->sortingLayerName() : std::string();
}

void Paint::SetSortingLayerName(std::string name) {
  if (auto* r = sceneObject()->GetComponent<engine::MeshRenderer>())
    r->SetSortingLayerName(std::move(name));
}

std::int32_t Paint::sortingOrder() const {
  auto* r = sceneObject()->GetComponent<engine::MeshRenderer>();
  return r ? r->sortingOrder() : 0;
}

void Paint::SetSortingOrder(std::int32_t order) {
  if (auto* r = sceneObject()->GetComponent<engine::MeshRenderer>()) r->SetSortingOrder(order);
}

void Paint::OnCreate() {
  drawMaterial_ = MakeMaterial(Names::kPaintDraw, "Paint draw");
  drawMaterial_->SetBlend(engine::BlendMode::Alpha);
  eraseMaterial_ = MakeMaterial(Names::kPaintErase, "Paint erase");
  // Keeps the target multiplied by one minus the source alpha and adds nothing, so a source alpha
  // of 0.25 leaves 75 percent of what was there.
  SetFactors(*eraseMaterial_, engine::BlendFactor::Zero, engine::BlendFactor::OneMinusSrcAlpha);
  scratchMaterial_ = MakeMaterial(Names::kPaintScratch, "Paint scratch");
  bakeMaterial_ = MakeMaterial(Names::kPaintCanvas, "Paint bake");
  // One and Zero overwrite the target, so nothing left in canvas2_ shows through a bake.
  SetFactors(*bakeMaterial_, engine::BlendFactor::One, engine::BlendFactor::Zero);
  coverMaterial_ = MakeMaterial(Names::kPaintCover, "Paint cover");
  lastMode_ = mode;
  lastBrushColor_ = brushColor;
  lastScratchTexture_ = scratchTexture;
  if (!brushTexture) {
    brushTexture = engine::Resources::Load<engine::Texture>("Textures/Brush");
    if (!brushTexture) {
      engine::Log::Error("Paint: the brush \"Textures/Brush\" is missing; stamping single pixels",
                         sceneObject());
      brushTexture = engine::PlainTextures::White();
    }
  }
  // A missing camera is only a warning, since DrawLine works from world positions without one.
  if (!drawCamera) {
    drawCamera = engine::Camera::Main();
    if (!drawCamera)
      engine::Log::Warning("Paint: there is no main camera to draw with", sceneObject());
  }
  SetMode(mode);
  Initialize();
}

void Paint::OnDestroy() {
  ReleaseTextures();
  if (canvasMaterial_) {
    // The material may outlast this component's textures, so its links to them are cut.
    for (const char* name : {"_MainTex", "_TempTex", "_DrawTex"})
      canvasMaterial_->SetTexture(name, std::shared_ptr<RenderTexture>());
  }
}

// Called from outside, this leaves the former mode in lastMode_, so the next OnUpdate notices the
// difference, bakes the stroke and calls SetMode again, which makes the two equal. Opaque black is
// replaced by white for scratching; other colours are kept.
void Paint::SetMode(Mode newMode) {
  lastMode_ = mode;
  mode = newMode;
  if (IsScratchMode(newMode) && brushColor == Color{0, 0, 0, 1}) brushColor = Color{1, 1, 1, 1};
}

void Paint::Initialize() {
  // Asking for a scratch start without having a texture falls back to a blank canvas of the set
  // size.
  if (startClearWithScratchTexture && scratchTexture) {
    ClearWithTexture(scratchTexture, startCanvasColor);
  } else {
    ClearWithNewSize(canvasWidth, canvasHeight, startCanvasColor);
  }
}

// The object's origin is the middle of the canvas while canvas coordinates start at a corner: on a
// canvas 512 wide, local x = 0 becomes 256.
Vec2 Paint::WorldToCanvas(Vec3 world) const {
  const Vec3 local = transform()->InverseTransformPoint(world);
  return {local.x * kPixelsPerUnit - static_cast<float>((-canvasWidth) / 2),
          local.y * kPixelsPerUnit - static_cast<float>((-canvasHeight) / 2)};
}

// stroke_ keeps its state between calls so that successive positions join into one line, until
// OnUpdate resets it on a press or release.
void Paint::DrawLine(Vec3 worldPosition) {
  stroke_.Add(WorldToCanvas(worldPosition), drawSpacing, stamps_);
  RenderStamps(stamps_);
}

void Paint::DrawLineByScreenPosition(Vec2 screenPosition) {
  engine::Camera* cam = drawCamera.get();
  if (!cam) {
    engine::Log::Warning("Paint: no camera turns screen positions into the canvas", sceneObject());
    return;
  }
  const Vec3 camPos = cam->transform()->position();
  // Distance to the canvas along the view direction, not in a straight line, as that is the depth
  // the camera needs to place the screen point at the canvas.
  const float depth = glm::dot(cam->transform()->forward(), transform()->position() - camPos);
  DrawLine(cam->ScreenToWorldPoint(Vec3(screenPosition, depth)));
}

// Draws one brush quad per stamp into whichever target is active, so the caller has to set that
// first. A stamp counts if its centre is on the canvas, borders included, and its quad may hang
// over the edge.
void Paint::Stamp(const std::vector<Vec2>& stamps, Material& material,
                  const std::shared_ptr<engine::Texture>& texture) {
  const float w = static_cast<float>(canvasWidth), h = static_cast<float>(canvasHeight);
  auto inside = [&](Vec2 p) { return p.x >= 0 && p.x <= w && p.y >= 0 && p.y <= h; };
  bool any = false;
  for (Vec2 p : stamps) any = any || inside(p);
  // Leaves before any drawing state is touched when nothing would be drawn.
  if (!any || !texture) return;
  const float hw = static_cast<float>(texture->width()) * brushScale / 2;
  const float hh = static_cast<float>(texture->height()) * brushScale / 2;
  material.SetMainTexture(texture);
  Immediate::PushMatrix();
  Immediate::LoadOrtho();
  Immediate::SetPass(material);
  Immediate::Begin(engine::ImmediatePrimitive::Quads);
  Immediate::SetColor({1, 1, 1, 1});
  for (Vec2 p : stamps) {
    if (!inside(p)) continue;
    // The orthographic view spans 0 to 1, hence the division. On a canvas 512 wide, a 64 pixel
    // brush at scale 0.5 centred at 256 runs from 240 to 272, or 0.46875 to 0.53125.
    const float l = (p.x - hw) / w, r = (p.x + hw) / w;
    const float b = (p.y - hh) / h, t = (p.y + hh) / h;
    Immediate::TexCoord({0, 0});
    Immediate::Vertex(l, b);
    Immediate::TexCoord({1, 0});
    Immediate::Vertex(r, b);
    Immediate::TexCoord({1, 1});
    Immediate::Vertex(r, t);
    Immediate::TexCoord({0, 1});
    Immediate::Vertex(l, t);
  }
  Immediate::End();
  Immediate::PopMatrix();
}

// Draws stamps one by one, because each may use a different texture.
void Paint::StampPatterns(const std::vector<Vec2>& stamps) {
  const auto count = static_cast<std::int32_t>(patternTextures.size());
  if (count == 0) return;
  const float w = static_cast<float>(canvasWidth), h = static_cast<float>(canvasHeight);
  drawMaterial_->SetMainColor(brushColor);
  for (Vec2 p : stamps) {
    // Skipped before a pattern is chosen, so stamps off the canvas do not advance the sequence.
    if (p.x < 0 || p.x > w || p.y < 0 || p.y > h) continue;
    std::int32_t pick;
    if (randomizePatternTexures) {
      pick = std::uniform_int_distribution<std::int32_t>(0, count - 1)(random_);
    } else {
      ++patternIndex_;
      // Wraps after the last pattern, and also recovers when the list has become shorter since the
      // previous stamp.
      if (patternIndex_ < 0 || patternIndex_ > count - 1) patternIndex_ = 0;
      pick = patternIndex_;
    }
    Stamp({p}, *drawMaterial_, patternTextures[static_cast<std::size_t>(pick)]);
  }
}

// Sends stamps to the texture that suits the mode and puts the previously active target back on
// each path. ScratchCover first erases the baked canvas under the stamps, then carries on like
// Scratch.
void Paint::RenderStamps(const std::vector<Vec2>& stamps) {
  if (!canvas_) return;
  if (mode == Mode::ScratchCover) {
    RenderTexture* was = RenderTexture::Active();
    RenderTexture::SetActive(canvas_.get());
    eraseMaterial_->SetMainColor({1, 1, 1, 1});
    Stamp(stamps, *eraseMaterial_, brushTexture);
    RenderTexture::SetActive(was);
  }
  RenderTexture* was = RenderTexture::Active();
  switch (mode) {
    case Mode::Color:
    case Mode::Scratch:
    case Mode::ScratchCover:
      // The shortcut updates mask and result together; when it declines, the mask is drawn here
      // and ScratchPass colours it afterwards.
      if (StampThrough(stamps)) {
        RenderTexture::SetActive(was);
        return;
      }
      RenderTexture::SetActive(draw_.get());
      drawMaterial_->SetMainColor(brushColor);
      Stamp(stamps, *drawMaterial_, brushTexture);
      break;
    case Mode::Erase:
      RenderTexture::SetActive(canvas_.get());
      eraseMaterial_->SetMainColor(brushColor);
      Stamp(stamps, *eraseMaterial_, brushTexture);
      break;
    case Mode::Pattern:
      RenderTexture::SetActive(temp_.get());
      StampPatterns(stamps);
      // Patterns change temp_ without touching the mask, so the two no longer agree and a later
      // masked stroke cannot take the shortcut.
      if (!stamps.empty() && !patternTextures.empty()) maskInSync_ = cleared_ = false;
      break;
  }
  RenderTexture::SetActive(was);
  if (MasksStroke(mode) && !stamps.empty()) ScratchPass(stamps);
}

const std::shared_ptr<engine::Texture>& Paint::StrokePicture() const {
  return mode == Mode::Color || !scratchTexture ? engine::PlainTextures::White() : scratchTexture;
}

// Scanning the pixels is costly, so the answer is kept until another texture or a new revision
// comes in. Plain white is answered first and does not displace the stored answer.
bool Paint::IsOpaque(const std::shared_ptr<engine::Texture>& picture) {
  if (picture == engine::PlainTextures::White()) return true;
  if (picture.get() != opaqueChecked_ || picture->revision() != opaqueRevision_) {
    opaqueChecked_ = picture.get();
    opaqueRevision_ = picture->revision();
    opaque_ = std::all_of(picture->pixels().begin(), picture->pixels().end(),
                          [](const engine::Color32& c) { return c.a == 255; });
  }
  return opaque_;
}

// Records the settings temp_ was last made with; both stroke paths compare against them to see
// whether its colours can be kept.
void Paint::RememberPass(const std::shared_ptr<engine::Texture>& picture) {
  passValid_ = true;
  passMode_ = mode;
  passColor_ = brushColor;
  passScratch_ = picture;
}

// Adds stamps to mask and result in a single draw. That is valid only while both hold the same
// coverage, the picture is opaque, and temp_ is either empty or already made with these settings.
// False means nothing was drawn and the caller must take the longer path.
bool Paint::StampThrough(const std::vector<Vec2>& stamps) {
  const auto& picture = StrokePicture();
  const bool same =
      passValid_ && passMode_ == mode && passColor_ == brushColor && passScratch_ == picture;
  if (!strokeTargets_ || !maskInSync_ || !(cleared_ || same) || !IsOpaque(picture)) return false;
  if (stamps.empty()) return true;
  // Reached only with cleared_ true, as the test above lets no other case through, so the mask is
  // still empty when the colour is laid down.
  if (!same) {
    // The stroke result's colour does not depend on the mask: the scratch pass makes it once,
    // with its own rounding, and the stamps only add coverage.
    scratchMaterial_->SetTexture("_DrawTex", draw_);
    scratchMaterial_->SetTexture("_ScratchTex", picture);
    scratchMaterial_->SetColor("_BrushColor", brushColor);
    engine::Blit(temp_.get(), *scratchMaterial_);
  }
  if (!drawScratchMaterial_) {
    drawScratchMaterial_ = MakeMaterial(Names::kPaintDrawCoverage, "Paint draw and scratch");
    // The colour factors keep the colour already in the target, while the alpha factors build up
    // coverage: 0.5 over 0.5 gives 0.75.
    SetFactors(*drawScratchMaterial_, engine::BlendFactor::Zero, engine::BlendFactor::One);
    drawScratchMaterial_->SetFloat("_BlendSrcAlpha", static_cast<float>(engine::BlendFactor::One));
    drawScratchMaterial_->SetFloat("_BlendDstAlpha",
                                   static_cast<float>(engine::BlendFactor::OneMinusSrcAlpha));
  }
  drawScratchMaterial_->SetMainColor(brushColor);
  engine::RenderTargetSet::SetActive(strokeTargets_.get());
  Stamp(stamps, *drawScratchMaterial_, brushTexture);
  // Releases the target set; RenderStamps then restores the target that was active before.
  engine::RenderTargetSet::SetActive(nullptr);
  RememberPass(picture);
  cleared_ = false;
  return true;
}

// Rebuilds temp_ from the mask. Changed settings recolour the whole texture; otherwise only the
// area around the new stamps is redone.
void Paint::ScratchPass(const std::vector<Vec2>& stamps) {
  const auto& picture = StrokePicture();
  scratchMaterial_->SetTexture("_DrawTex", draw_);
  scratchMaterial_->SetTexture("_ScratchTex", picture);
  scratchMaterial_->SetColor("_BrushColor", brushColor);
  // Has to be compared before RememberPass overwrites the stored settings.
  const bool same =
      passValid_ && passMode_ == mode && passColor_ == brushColor && passScratch_ == picture;
  RememberPass(picture);
  cleared_ = false;
  const bool opaque = IsOpaque(picture);
  const float w = static_cast<float>(canvasWidth), h = static_cast<float>(canvasHeight);
  if (!same || !brushTexture) {
    engine::Blit(temp_.get(), *scratchMaterial_);
    maskInSync_ = opaque;
    return;
  }
  // A partial pass cannot repair a mismatch elsewhere in the texture, so the flag may drop here
  // but not rise.
  maskInSync_ = maskInSync_ && opaque;
  // Only the mask under the new stamps changed; whole pixels around them, one to spare.
  const float hw = static_cast<float>(brushTexture->width()) * std::abs(brushScale) / 2 + 1;
  const float hh = static_cast<float>(brushTexture->height()) * std::abs(brushScale) / 2 + 1;
  // Starts as an inverted box, so if every stamp is off the canvas it stays inverted and the check
  // after the loop returns.
  float x0 = w, y0 = h, x1 = 0, y1 = 0;
  for (Vec2 p : stamps) {
    if (p.x < 0 || p.x > w || p.y < 0 || p.y > h) continue;
    // With a 64 pixel brush at scale 0.5, hw is 17, so a stamp at 100 covers 83 to 117.
    x0 = std::min(x0, p.x - hw), x1 = std::max(x1, p.x + hw);
    y0 = std::min(y0, p.y - hh), y1 = std::max(y1, p.y + hh);
  }
  if (!(x1 > x0 && y1 > y0)) return;
  x0 = std::floor(x0), y0 = std::floor(y0), x1 = std::ceil(x1), y1 = std::ceil(y1);
  engine::Blit(temp_.get(), *scratchMaterial_, {x0 / w, y0 / h, (x1 - x0) / w, (y1 - y0) / h});
}

// Goes through canvas2_ because a texture should not be read and drawn to in the same pass: canvas
// and stroke are combined there, then copied back.
void Paint::RenderTempToCanvas() {
  if (!canvas_) return;
  bakeMaterial_->SetTexture("_MainTex", canvas_);
  bakeMaterial_->SetTexture("_TempTex", temp_);
  engine::Blit(canvas2_.get(), *bakeMaterial_);
  coverMaterial_->SetTexture("_MainTex", canvas2_);
  coverMaterial_->SetMainColor({1, 1, 1, 1});
  engine::Blit(canvas_.get(), *coverMaterial_);
  engine::ClearRenderTexture(temp_.get(), kMaskClear);
  engine::ClearRenderTexture(draw_.get(), kMaskClear);
  // The colours in temp_ are gone, so no earlier pass can be continued; both stroke textures are
  // now empty and therefore agree.
  passValid_ = false;
  maskInSync_ = cleared_ = true;
}

void Paint::OnUpdate() {
  // Comes before drawing, so a new press does not get joined to the end of the last stroke.
  if (PointerChanged()) stroke_.Reset();
  if (debugDraw) {
    if (engine::Input::GetMouseButton(0)) {
      DrawLineByScreenPosition(engine::Input::MousePosition());
    } else if (engine::Input::TouchCount() > 0) {
      DrawLineByScreenPosition(engine::Input::Touches().front().position);
    }
  }
  // The fields can be assigned directly, so changes are found by comparison. Baking matters
  // because a pass recolours the whole mask with the current settings, and finished strokes would
  // change along with it.
  if (mode != lastMode_) {
    RenderTempToCanvas();
    SetMode(mode);
  }
  // Follows the mode check, so a brush that SetMode turned from black to white is picked up in the
  // same update.
  if (brushColor != lastBrushColor_) {
    RenderTempToCanvas();
    lastBrushColor_ = brushColor;
  }
  if (scratchTexture != lastScratchTexture_) {
    RenderTempToCanvas();
    lastScratchTexture_ = scratchTexture;
  }
}

}  // namespace mossbay
