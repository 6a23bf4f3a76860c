/*
 * Renders a camera on demand into a texture owned by the component. Creation finds the camera and
 * makes the texture, the size setters replace it, and each snap borrows the camera by swapping its
 * mask and target for one render. Without a camera or a texture a snap does nothing.
 */
#include "src/effects/camera_snapshot.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/input/screen.h"

namespace mossbay {

void CameraSnapshot::OnCreate() {
  m_Camera = sceneObject()->GetComponent<engine::Camera>();
  if (!m_Camera) engine::Log::Warning("This GameObject doesn't have Camera component!", this);
  // The screen size is read once here; a later change of screen size needs
  // SetRenderTextureSizeFollowScreen to be called again.
  if (renderTextureSizeFollowScreen) {
    MakeTexture(engine::Screen::Width(), engine::Screen::Height());
  } else {
    MakeTexture(renderTextureWidth, renderTextureHeight);
  }
}

void CameraSnapshot::MakeTexture(int width, int height) {
  // The old texture is destroyed even if a caller still holds the pointer from renderTexture(), so
  // callers must fetch it again after a resize.
  if (renderTexture_) engine::DestroyAsset(renderTexture_);
  renderTexture_ = engine::RenderTexture::Create(width, height, 24);
}

void CameraSnapshot::SetRenderTextureSizeFollowScreen() {
  MakeTexture(engine::Screen::Width(), engine::Screen::Height());
  renderTextureSizeFollowScreen = true;
}

void CameraSnapshot::SetRenderTextureSize(std::int32_t width, std::int32_t height) {
  MakeTexture(width, height);
  renderTextureWidth = width;
  renderTextureHeight = height;
  renderTextureSizeFollowScreen = false;
}

void CameraSnapshot::Snap() {
  engine::Camera* cam = m_Camera.get();
  if (!cam || !renderTexture_) return;
  // The camera's own mask and target are saved before the swap and put back after Render, so its
  // normal drawing goes on unchanged.
  const std::int32_t mask = cam->cullingMask;
  auto target = cam->targetTexture;
  cam->cullingMask = cullingMask;
  cam->targetTexture = renderTexture_;
  cam->Render();
  cam->cullingMask = mask;
  cam->targetTexture = std::move(target);
}

void CameraSnapshot::OnDestroy() {
  if (renderTexture_) engine::DestroyAsset(renderTexture_);
  renderTexture_.reset();
}

void RegisterCameraSnapshotType() {
  engine::Types::Register<CameraSnapshot>("CameraSnapshot")
      .Base<engine::Behaviour>()
      .Field("cullingMask", &CameraSnapshot::cullingMask)
      .Field("renderTextureSizeFollowScreen", &CameraSnapshot::renderTextureSizeFollowScreen)
      .Field("renderTextureWidth", &CameraSnapshot::renderTextureWidth)
      .Field("renderTextureHeight", &CameraSnapshot::renderTextureHeight);
}

}  // namespace mossbay
