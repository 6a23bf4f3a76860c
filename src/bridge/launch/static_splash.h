// The start-up splash: a full-screen still picture drawn above every camera while the app loads,
// faded out on request. The picture ("Default-Landscape" or "Default-Portrait", by screen shape)
// loads off the main thread; until it is in, or when it is missing, the quad shows the
// material's plain colour over the whole view. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/value_types.h"

namespace engine {
class Material;
class Texture;
}  // namespace engine

namespace mossbay {

class SplashPictureLoad;

class StaticSplash : public engine::Behaviour {
 public:
  static constexpr const char* kObjectName = "__StaticSplash__";
  static constexpr const char* kQuadName = "__splashQuad";
  static constexpr const char* kShader = "JXShader/Color";
  static constexpr float kFadeDelay = 0.15f;
  static constexpr float kFadeSeconds = 0.3f;

  // Starts a splash with the pictures in `splashPath` (relative to the shipped assets; empty:
  // directly in them). Logs an error and changes nothing while a splash is current.
  static void Show(const std::string& splashPath = "");
  // Fades the current splash out; a new Show is possible at once.
  static void Hide();

  // The splash currently shown, or null.
  static StaticSplash* Current();
  static const std::string& LastSplashPath();
  // The picture file for the current screen shape.
  static std::string PicturePath(const std::string& splashPath);
  // The quad's scale: the picture covering a view of `view` units, keeping its aspect; the whole
  // view without a picture.
  static engine::Vec3 QuadScale(engine::Vec2 view, const engine::Texture* picture);

  ~StaticSplash() override;
  engine::SceneObject* quad() const { return mSplashQuad.get(); }
  engine::Vec2 viewSize() const { return view_; }
  bool loading() const { return load_ != nullptr; }

  void OnCreate() override;
  void OnUpdate() override;

 private:
  void SetPicture(std::shared_ptr<engine::Texture> picture);
  void FadeOut();

  engine::Ref<engine::SceneObject> mSplashQuad;
  std::shared_ptr<engine::Material> material_;
  std::unique_ptr<SplashPictureLoad> load_;
  engine::Vec2 view_{1, 1};
};

void RegisterStaticSplashType();

}  // namespace mossbay
