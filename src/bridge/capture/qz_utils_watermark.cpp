// The watermark: a template shown in front of the main camera, rendered into the last
// screenshot by the step after every frame once its wait has run out.
#include <string>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "src/bridge/capture/capture_state.h"
#include "src/bridge/capture/qz_utils_capture.h"

namespace mossbay::capture_detail {

void LogWatermarkTemplateError() {
  engine::Log::Error("Error Watermark Template!");
}

}  // namespace mossbay::capture_detail

namespace mossbay::QZUtils {

namespace {

void HideTemplate() {
  if (engine::SceneObject* shown = s_watermarkInfo.CurWatermarkTemp.get()) shown->SetActive(false);
}

// Ends a pending watermark that cannot be rendered: the template goes, the callback is not
// called.
void Abandon(const std::string& why) {
  engine::Log::Error("AppendWatermarkTemplate: " + why);
  HideTemplate();
  s_watermarkInfo.OnAppendWatermarkOver = nullptr;
}

}  // namespace

void AppendWatermarkTemplate(engine::SceneObject* watermarkTemplate,
                             EventAppendWatermarkOver callback, float waitTime, int cameraDepth) {
  AppendWatermarkInfo& info = s_watermarkInfo;
  capture_detail::CaptureState& state = capture_detail::State();
  HideTemplate();
  info.CurWatermarkTemp.reset();
  // A watermark still pending gives its camera back before this one takes it.
  if (info.NeedAppendWatermark) {
    if (engine::Camera* moved = state.watermarkCamera.get()) moved->depth = info.UICameraDepth;
  }
  info.NeedAppendWatermark = false;
  info.WaitTime = 0;
  info.OnAppendWatermarkOver = nullptr;
  state.watermarkCamera.reset();

  if (!s_lastCSRender || !s_lastCSTexture) {
    engine::Log::Error(std::string(capture_detail::kCaptureFirst));
    return;
  }
  engine::Camera* camera = engine::Camera::Main();
  if (!camera) {
    engine::Log::Error("AppendWatermarkTemplate: not found the mainCamera.");
    return;
  }
  info.OnAppendWatermarkOver = std::move(callback);
  info.CurWatermarkTemp = watermarkTemplate;
  info.WaitTime = waitTime;
  info.NeedAppendWatermark = true;
  info.UICameraDepth = camera->depth;
  state.watermarkCamera = camera;
  camera->depth = static_cast<float>(cameraDepth);
  if (watermarkTemplate) watermarkTemplate->SetActive(true);
}

void LateUpdateAppendWatermark() {
  AppendWatermarkInfo& info = s_watermarkInfo;
  if (!info.NeedAppendWatermark) return;
  // The frame's own duration: a paused game (time scale 0) still gets its picture.
  if (info.WaitTime >= 0) {
    info.WaitTime -= engine::Time::UnscaledDeltaTime();
    return;
  }
  info.NeedAppendWatermark = false;
  capture_detail::CaptureState& state = capture_detail::State();
  engine::Camera* camera = state.watermarkCamera.get();
  state.watermarkCamera.reset();
  if (!camera) {
    Abandon("not found the mainCamera.");
    return;
  }
  if (!s_lastCSRender || !s_lastCSTexture) {
    camera->depth = info.UICameraDepth;
    Abandon("the screenshot was released before the watermark");
    return;
  }
  // Held here: the callback may start another watermark or release the screenshot.
  const std::shared_ptr<engine::RenderTexture> target = s_lastCSRender;
  const std::shared_ptr<engine::Texture> texture = s_lastCSTexture;
  capture_detail::RenderOnce(*camera, target);
  camera->depth = info.UICameraDepth;
  capture_detail::CopyPixels(
      *target, {0, 0, static_cast<float>(target->width()), static_cast<float>(target->height())},
      *texture, state.keepAlpha);
  HideTemplate();
  if (EventAppendWatermarkOver callback = info.OnAppendWatermarkOver) callback(texture);
}

void LateUpdate() {
  LateUpdateAppendWatermark();
}

engine::SceneObject* GetWatermarkTemplateTexture(engine::SceneObject* watermarkTemplate) {
  if (!watermarkTemplate) return nullptr;
  for (engine::Transform* child : watermarkTemplate->transform()->children()) {
    engine::SceneObject* o = child->sceneObject();
    if (o->GetComponent<engine::Image>() || o->GetComponent<engine::RawImage>()) return o;
  }
  return nullptr;
}

}  // namespace mossbay::QZUtils
