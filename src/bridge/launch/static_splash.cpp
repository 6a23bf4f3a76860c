/*
 * Draws a picture over the whole view with its own camera and quad, then fades it by tweening the
 * material's alpha. Show stores the path before it adds the component, because OnCreate reads it
 * from the shared state to start the load. OnUpdate polls that load until it ends. Hide starts the
 * fade and gives up the shared reference, and the object destroys itself when the tween completes.
 */
#include "src/bridge/launch/static_splash.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "engine/storage/folders.h"
#include "engine/tween/tweens.h"
#include "src/bridge/launch/splash_picture_load.h"

namespace mossbay {

namespace {

struct SplashState {
  // The splash that Hide has not yet released; one that is fading is no longer referenced here.
  engine::Ref<StaticSplash> sLastStaticSplash;
  // Not cleared by Hide, so LastSplashPath still answers afterwards.
  std::string sLastSplashPath;
};

SplashState& S() {
  return engine::StaticReset::Hold([] { return SplashState{}; });
}

// The picture tinted by the material colour, alpha included, so that the fade shows.
constexpr const char* kFragment = R"(
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 o_color;
void main() { o_color = texture(_MainTex, v_uv) * _Color; }
)";

// One unit wide and high and centred on its origin, so the local scale set later is directly its
// size in view units.
std::shared_ptr<engine::Mesh> QuadMesh() {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->SetVertices({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}});
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
  mesh->SetUv({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  return mesh;
}

}  // namespace

void StaticSplash::Show(const std::string& splashPath) {
  SplashState& s = S();
  if (s.sLastStaticSplash.usable()) {
    engine::Log::Error("仅能存在一个静态Splash!");
    return;
  }
  s.sLastSplashPath = splashPath;
  engine::SceneObject* holder = engine::SceneObject::Create(kObjectName);
  s.sLastStaticSplash = holder->AddComponent<StaticSplash>();
}

void StaticSplash::Hide() {
  SplashState& s = S();
  StaticSplash* current = s.sLastStaticSplash.get();
  if (!current || current->IsMarkedForDestroy()) {
    engine::Log::Error("需要先调用StaticSplash.Show");
    return;
  }
  current->FadeOut();
  // The old object lives on for delay plus fade, 0.15 + 0.3 = 0.45 seconds, so a new splash may
  // overlap it.
  s.sLastStaticSplash.reset();
}

StaticSplash* StaticSplash::Current() {
  StaticSplash* current = S().sLastStaticSplash.get();
  return current && !current->IsMarkedForDestroy() ? current : nullptr;
}

const std::string& StaticSplash::LastSplashPath() {
  return S().sLastSplashPath;
}

std::string StaticSplash::PicturePath(const std::string& splashPath) {
  // The comparison is strict, so a square screen takes the portrait picture.
  const char* name =
      engine::Screen::Width() > engine::Screen::Height() ? "Default-Landscape" : "Default-Portrait";
  const std::string file = std::string(name) + ".png";
  std::filesystem::path folder = engine::Folders::ShippedAssets();
  return (splashPath.empty() ? folder / file : folder / splashPath / file).string();
}

engine::Vec3 StaticSplash::QuadScale(engine::Vec2 view, const engine::Texture* picture) {
  if (!picture || picture->width() <= 0 || picture->height() <= 0) return {view.x, view.y, 1};
  const float tw = static_cast<float>(picture->width());
  const float th = static_cast<float>(picture->height());
  // The larger ratio covers the view and lets the rest overflow. For a 16 x 9 view and a 1000 x
  // 1000 picture, max(0.009, 0.016) gives a 16 x 16 quad, cut off above and below.
  const float s = std::max(view.y / th, view.x / tw);
  return {tw * s, th * s, 0};
}

StaticSplash::~StaticSplash() = default;

void StaticSplash::OnCreate() {
  engine::SceneObject* holder = sceneObject();
  holder->KeepAcrossLoads();
  // Far from the origin, to keep the quad and the scene's own objects out of each other's cameras.
  transform()->SetPosition({1000, 1000, 1000});

  auto* camera = holder->AddComponent<engine::Camera>();
  // Clearing only depth keeps what earlier cameras drew, which stays visible through the quad as
  // it fades.
  camera->clearFlags = engine::ClearFlags::DepthOnly;
  camera->depth = 99;
  // The view's upper right corner at distance 1, in local space, is half the view's size: a corner
  // at (0.8, 0.5) gives a view of 1.6 x 1. This holds only while the quad also sits at distance 1,
  // as set below.
  const engine::Vec3 corner =
      transform()->InverseTransformPoint(camera->ViewportToWorldPoint({1, 1, 1}));
  view_ = {corner.x * 2, corner.y * 2};

  if (!engine::Shaders::Exists(kShader)) engine::Shaders::Register(kShader, {engine::Shaders::kStandardVertex, kFragment});
  engine::SceneObject* quad = engine::SceneObject::Create(kQuadName);
  quad->transform()->SetParent(transform(), false);
  quad->transform()->SetLocalRotation(engine::Quat(1, 0, 0, 0));
  quad->transform()->SetLocalPosition({0, 0, 1});
  auto* renderer = quad->AddComponent<engine::MeshRenderer>();
  renderer->SetMesh(QuadMesh());
  material_ = std::make_shared<engine::Material>(kShader);
  material_->SetBlend(engine::BlendMode::Alpha);
  material_->SetRenderQueue(engine::kQueueTransparent);
  material_->SetMainColor(material_->color());
  renderer->SetMaterial(material_);
  // Must be set before SetPicture, which does nothing without a quad.
  mSplashQuad = quad;

  // Plain colour over the whole view until the picture is in.
  SetPicture(nullptr);
  load_ = std::make_unique<SplashPictureLoad>(PicturePath(S().sLastSplashPath));
}

void StaticSplash::OnUpdate() {
  if (!load_) return;
  std::shared_ptr<engine::Texture> picture;
  if (!load_->Poll(&picture)) return;
  // Dropped on failure as well, so there is no retry and the plain colour stays.
  load_.reset();
  if (picture) SetPicture(std::move(picture));
}

void StaticSplash::SetPicture(std::shared_ptr<engine::Texture> picture) {
  engine::SceneObject* quad = mSplashQuad.get();
  if (!quad) return;
  // Scaled even without a picture, so that the plain colour fills the view.
  quad->transform()->SetLocalScale(QuadScale(view_, picture.get()));
  if (picture) material_->SetMainTexture(std::move(picture));
}

void StaticSplash::FadeOut() {
  // The tween's callbacks hold the material and a reference to the object instead of `this`, so
  // they stay valid if the component goes first. A picture that arrives during the fade is drawn
  // at the alpha reached so far.
  std::shared_ptr<engine::Material> material = material_;
  const engine::Ref<engine::SceneObject> holder(sceneObject());
  engine::Tweens::To([material] { return material->color().a; },
                     [material](float a) {
                       engine::Color c = material->color();
                       c.a = a;
                       material->SetMainColor(c);
                     },
                     0.f, kFadeSeconds)
      ->SetDelay(kFadeDelay)
      .SetEase(engine::Ease::Linear)
      .SetTarget(sceneObject())
      .OnComplete([material, holder] {
        // The texture was decoded for this splash, so it is destroyed along with it; there is none
        // when the picture never loaded.
        if (std::shared_ptr<engine::Texture> t = material->mainTexture()) engine::DestroyAsset(t);
        if (engine::SceneObject* o = holder.get()) engine::Destroy(o);
      });
}

void RegisterStaticSplashType() {
  engine::Types::Register<StaticSplash>("StaticSplash").Base<engine::Behaviour>();
}

}  // namespace mossbay
