// CameraSnapshot: renders its object's camera once into its own render texture with a chosen
// layer mask, for example to freeze what a scene camera sees. The render texture ends with the
// component or when it is made again at another size. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"

namespace mossbay {

class CameraSnapshot : public engine::Behaviour {
 public:
  std::int32_t cullingMask = 0;  // nothing
  bool renderTextureSizeFollowScreen = true;
  std::int32_t renderTextureWidth = 0;
  std::int32_t renderTextureHeight = 0;

  const std::shared_ptr<engine::RenderTexture>& renderTexture() const { return renderTexture_; }
  engine::Camera* camera() const { return m_Camera.get(); }

  void SetRenderTextureSizeFollowScreen();
  void SetRenderTextureSize(std::int32_t width, std::int32_t height);
  // Renders the camera once into the render texture with the snapshot's mask.
  void Snap();

  void OnCreate() override;
  void OnDestroy() override;

 private:
  void MakeTexture(int width, int height);
  std::shared_ptr<engine::RenderTexture> renderTexture_;
  engine::Ref<engine::Camera> m_Camera;
};

void RegisterCameraSnapshotType();

}  // namespace mossbay
