/*
 * Builds a flat grid mesh, gives its material the wave settings and feeds it a picture of the
 * scene taken by a second camera. OnCreate makes the mesh, then fetches the material and writes
 * the wave values to it. From then on OnBeforeRender keeps the second camera and its texture in
 * step with the main camera and passes the texture, screen size and time to the material.
 * WaveOffset computes the surface displacement on the CPU from the values stored in that same
 * material.
 */
#include "src/effects/water.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/render/mesh_renderer.h"

namespace mossbay::ORVEL {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

void Water::ResetMesh() {
  auto* renderer = sceneObject()->GetOrAddComponent<engine::MeshRenderer>();
  // The clamped sizes are local; the TileWidth and TileHeight fields keep what was set, so the
  // error is logged again at each rebuild.
  const int w = std::clamp(TileWidth, 1, kMaxTiles), h = std::clamp(TileHeight, 1, kMaxTiles);
  if (w != TileWidth || h != TileHeight)
    engine::Log::Error(
        "Water: the grid is kept to 1.." + std::to_string(kMaxTiles) + " cells a side",
        sceneObject());
  const float s = TileScale;
  if (!renderer->mesh()) {
    mesh_ = std::make_shared<engine::Mesh>();
    renderer->SetMesh(mesh_);
  }
  mesh_ = renderer->mesh();
  // A mesh already on the renderer is taken over: its contents are replaced here, and OnDestroy
  // destroys it.
  mesh_->Clear();
  mesh_->SetName("_flat");
  std::vector<Vec3> vertices;
  std::vector<Vec2> uv;
  // Cells share their corners, so a side has one more vertex than cells: a 2 x 1 grid has 3 * 2 =
  // 6 vertices.
  const int count = (w + 1) * (h + 1);
  vertices.reserve(count);
  uv.reserve(count);
  // Subtracting half the extent centres the grid on the object: 2 cells of size 1 run from -1 to
  // 1.
  const Vec3 half(static_cast<float>(w) * s / 2, 0, static_cast<float>(h) * s / 2);
  for (int k = 0; k < count; ++k) {
    const int c = k % (w + 1), r = k / (w + 1);
    vertices.push_back(Vec3(static_cast<float>(c) * s, 0, static_cast<float>(r) * s) - half);
    uv.push_back({static_cast<float>(c) / static_cast<float>(w),
                  static_cast<float>(r) / static_cast<float>(h)});
  }
  std::vector<int> triangles;
  triangles.reserve(static_cast<std::size_t>(w) * h * 6);
  for (int i = 0; i < h; ++i) {
    for (int j = 0; j < w; ++j) {
      const int b = i * (w + 1) + j;
      // Both triangles wind the same way, giving the cell one facing. In a grid 2 cells wide, cell
      // 0 yields 0, 4, 1 and 0, 3, 4.
      triangles.insert(triangles.end(), {b, b + w + 2, b + 1, b, b + w + 1, b + w + 2});
    }
  }
  mesh_->SetVertices(std::move(vertices));
  mesh_->SetUv(std::move(uv));
  mesh_->SetTriangles(triangles);
  // Normals are derived from the positions and triangles, so both must be set before this.
  mesh_->RecalculateNormals();
}

// Copies the wave fields to the material, so a later change to a field has no effect until this
// runs again. Only the first of the four wave slots is used; the others get zeros.
void Water::ResetWave() {
  if (!material_) return;
  // Degrees to radians. An angle of 0 gives the direction (0, 0.1), along z, and 90 gives (0.1,
  // 0), along x.
  const float a = WaveDirection * 0.017453292f;
  material_->SetVector("_GDirectionAB", Vec4(std::sin(a) * 0.1f, std::cos(a) * 0.1f, 0, 0));
  material_->SetVector("_GDirectionCD", Vec4(0));
  material_->SetVector("_GAmplitude", Vec4(WaveAmplitude, 0, 0, 0));
  material_->SetVector("_GFrequency", Vec4(WaveFrequency, 0, 0, 0));
  material_->SetVector("_GSteepness", Vec4(WaveSteepness, 0, 0, 0));
  material_->SetVector("_GSpeed", Vec4(WaveSpeed, 0, 0, 0));
}

// Sums four waves that move a point sideways by cosine and up by sine. The settings are read back
// from the material, so values written to it directly count too. Without a material the surface is
// flat and the offset zero.
Vec3 Water::WaveOffset(Vec2 xz, float time) const {
  if (!material_) return Vec3(0);
  const Vec4 ab = material_->GetVector("_GDirectionAB"), cd = material_->GetVector("_GDirectionCD");
  const Vec4 amp = material_->GetVector("_GAmplitude"), freq = material_->GetVector("_GFrequency");
  const Vec4 steep = material_->GetVector("_GSteepness"), speed = material_->GetVector("_GSpeed");
  const Vec2 dirs[4] = {{ab.x, ab.y}, {ab.z, ab.w}, {cd.x, cd.y}, {cd.z, cd.w}};
  Vec3 offset(0);
  for (int i = 0; i < 4; ++i) {
    // The direction is not normalised, so its length scales both the phase and the sideways shift.
    // At phase 0 with steepness 1, amplitude 0.5 and direction (0, 0.1), the point moves 0.05
    // along z and not at all in height.
    const float phase = freq[i] * glm::dot(dirs[i], xz) + speed[i] * time;
    const Vec2 side = steep[i] * amp[i] * dirs[i] * std::cos(phase);
    offset += Vec3(side.x, amp[i] * std::sin(phase), side.y);
  }
  return offset;
}

void Water::OnCreate() {
  // This comes first because it adds the renderer if there is none, and the material is read from
  // that renderer below.
  ResetMesh();
  const int layer = engine::Layers::NameToLayer(kLayer);
  if (layer >= 0) {
    sceneObject()->SetLayer(layer);
  } else {
    engine::Log::Warning("Water: there is no layer named \"Water\"; the refraction shows the water",
                         sceneObject());
  }
  auto* renderer = sceneObject()->GetComponent<engine::MeshRenderer>();
  material_ = renderer ? renderer->material() : nullptr;
  ResetWave();
}

// The camera is looked up by a name made from this object's name, so one that already exists is
// reused with its settings as they are. Waters with equal names would therefore find the same
// camera.
void Water::FindOrMakeRefractionCamera(const engine::Camera& main) {
  const std::string name = sceneObject()->name() + kCameraSuffix;
  if (engine::SceneObject* found = engine::SceneObject::Find(name)) {
    if (auto* cam = found->GetComponent<engine::Camera>()) {
      refraction_ = cam;
      return;
    }
    // An object that has the name but no camera is removed at once, so that later lookups find the
    // new one.
    engine::DestroyNow(found);
  }
  engine::SceneObject* o = engine::SceneObject::Create(name);
  auto* cam = o->AddComponent<engine::Camera>();
  cam->clearFlags = main.clearFlags;
  cam->backgroundColor = main.backgroundColor;
  cam->fieldOfView = main.fieldOfView;
  cam->orthographic = main.orthographic;
  cam->orthographicSize = main.orthographicSize;
  cam->nearClip = main.nearClip;
  cam->farClip = main.farClip;
  cam->depth = main.depth - 1;  // its picture is ready before the main camera draws the water
  const int layer = engine::Layers::NameToLayer(kLayer);
  // Clearing the water's bit keeps the water out of its own refraction picture; layer 4 clears bit
  // 4. Without the layer, -1 sets every bit and the camera draws all layers.
  cam->cullingMask = layer >= 0 ? static_cast<std::int32_t>(~(1u << layer)) : -1;
  refraction_ = cam;
}

namespace {

// The refraction texture's size for the main camera: its pixel size times the precision.
void WantedSize(const engine::Camera& main, float precision, int* w, int* h) {
  const engine::Rect px = main.pixelRect();
  const int bound = engine::RenderTexture::MaxDimension();
  // A NaN or infinite precision counts as 1. For a 1920 x 1080 view, a precision of 0.5 gives 960
  // x 540.
  if (!std::isfinite(precision)) precision = 1;
  auto side = [&](float pixels) {
    const float v = std::floor(pixels * precision);
    // The limits are tested on the float, so a value too large for an int is never converted. A
    // side is at least 1 pixel, even for zero or negative precision.
    return v < 1 ? 1 : (v > static_cast<float>(bound) ? bound : static_cast<int>(v));
  };
  *w = side(px.width);
  *h = side(px.height);
}

}  // namespace

void Water::ResetRefractionTexture() {
  engine::Camera* main = engine::Camera::Main();
  engine::Camera* cam = refraction_.get();
  if (!main || !cam) return;
  int w = 1, h = 1;
  WantedSize(*main, RenderTexturePrecision, &w, &h);
  // The old texture is released before its replacement is made. If creation fails, the camera is
  // left without one and the next OnBeforeRender tries again.
  if (cam->targetTexture) engine::DestroyAsset(cam->targetTexture);
  cam->targetTexture = engine::RenderTexture::Create(w, h, 24);
  if (!cam->targetTexture) return;
  cam->targetTexture->SetName("Water refraction");
  // Drawn at once so that the new texture holds a picture before the material receives it.
  cam->Render();
}

void Water::OnBeforeRender(engine::Component* component) {
  engine::Camera* main = engine::Camera::Main();
  if (!main) {
    if (!warnedNoCamera_) engine::Log::Warning("Water: there is no main camera", sceneObject());
    // The flag limits the warning to one instead of one per render.
    warnedNoCamera_ = true;
    return;
  }
  // Made on first use, and again if the camera has since been destroyed.
  if (!refraction_) FindOrMakeRefractionCamera(*main);
  engine::Camera* cam = refraction_.get();
  if (!cam) return;
  const engine::Rect px = main->pixelRect();
  const auto& target = cam->targetTexture;
  // A resized screen needs a texture of its new size.
  int w = 1, h = 1;
  // The size comes from the same function that ResetRefractionTexture uses, so the comparison
  // settles after one rebuild; a different rounding here would recreate the texture at every
  // render.
  WantedSize(*main, RenderTexturePrecision, &w, &h);
  if (!target || target->width() != w || target->height() != h) ResetRefractionTexture();
  cam->transform()->SetPosition(main->transform()->position());
  cam->transform()->SetRotation(main->transform()->rotation());
  if (cam->targetTexture && material_) {
    material_->SetTexture("_RefractionTex", cam->targetTexture);
    auto* drawing = dynamic_cast<engine::Camera*>(component);
    // The screen size is that of the camera drawing now, which need not be the main one; if the
    // argument is not a camera, the main camera's size is used.
    const engine::Rect dp = drawing ? drawing->pixelRect() : px;
    material_->SetVector("_ScreenSize", Vec4(dp.width, dp.height, 0, 0));
    material_->SetFloat("_WaveTime", static_cast<float>(engine::Time::Now()));
  }
}

void Water::OnDestroy() {
  if (mesh_) {
    // The renderer lets go of the mesh before it is destroyed, so it is not left pointing at a
    // dead asset.
    if (auto* r = sceneObject()->GetComponent<engine::MeshRenderer>()) r->SetMesh(nullptr);
    engine::DestroyAsset(mesh_);
    mesh_.reset();
  }
}

void RegisterWaterType() {
  engine::Types::Register<Water>("ORVEL.Water")
      .Base<engine::Behaviour>()
      .Requires<engine::MeshRenderer>()
      .Field("TileWidth", &Water::TileWidth)
      .Field("TileHeight", &Water::TileHeight)
      .Field("TileScale", &Water::TileScale)
      .Field("WaveAmplitude", &Water::WaveAmplitude)
      .Field("WaveFrequency", &Water::WaveFrequency)
      .Field("WaveSteepness", &Water::WaveSteepness)
      .Field("WaveSpeed", &Water::WaveSpeed)
      .Field("WaveDirection", &Water::WaveDirection)
      .Field("RenderTexturePrecision", &Water::RenderTexturePrecision);
}

}  // namespace mossbay::ORVEL
