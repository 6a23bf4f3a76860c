#include "src/bridge/capture/qz_utils_capture.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/screen.h"
#include "engine/net/web_request.h"
#include "engine/render/frame_renderer.h"
#include "src/bridge/qz_utils.h"

namespace mossbay::QZUtils {
namespace {

constexpr double kFileLoadSeconds = 3;
constexpr const char* kNoCapture = "Please use CaptureScreen before call me!";

// Opaque captures drop the alpha channel, as a picture without transparency does.
void DropAlpha(engine::Texture& t) {
  std::vector<engine::Color32> px = t.GetPixels();
  for (auto& p : px) p.a = 255;
  t.SetPixels(std::move(px));
}

// Renders `camera` once into the capture's render texture.
void RenderInto(engine::Camera& camera, const std::shared_ptr<engine::RenderTexture>& target) {
  std::shared_ptr<engine::RenderTexture> was = camera.targetTexture;
  camera.targetTexture = target;
  camera.Render();
  camera.targetTexture = was;
}

// Copies the whole render texture into the texture at (0, 0).
void ReadAll(engine::RenderTexture& from, engine::Texture& into) {
  engine::RenderTexture* active = engine::RenderTexture::Active();
  engine::RenderTexture::SetActive(&from);
  engine::RenderTexture::ReadPixels(
      into, {0, 0, static_cast<float>(from.width()), static_cast<float>(from.height())});
  engine::RenderTexture::SetActive(active);
}

}  // namespace

CaptureState& Capture() {
  return engine::StaticReset::Hold([] { return CaptureState{}; });
}

std::shared_ptr<engine::Texture> CaptureScreen(bool isTransparent, int cullingMask) {
  engine::Camera* main = engine::Camera::Main();
  if (!main) {
    engine::Log::Info("QZUtils CaptureScreen: not found the mainCamera.");
    return nullptr;
  }
  return CaptureScreen(main, isTransparent, cullingMask);
}

std::shared_ptr<engine::Texture> CaptureScreen(engine::Camera* camera, bool isTransparent,
                                               int cullingMask) {
  CaptureState& c = Capture();
  if (!camera) return nullptr;
  c.s_lastCSFromFileName.reset();
  const std::int32_t oldMask = camera->cullingMask;
  if (cullingMask != -1) camera->cullingMask = cullingMask;
  const int w = engine::Screen::Width(), h = engine::Screen::Height();
  // Follows a change of the screen size, so a capture always shows the whole screen.
  if (c.s_lastCSRender && (c.s_lastCSRender->width() != w || c.s_lastCSRender->height() != h))
    c.s_lastCSRender.reset();
  if (!c.s_lastCSRender) c.s_lastCSRender = engine::RenderTexture::Create(w, h, 24);
  if (c.s_lastCSTexture && (c.s_lastCSTexture->width() != w || c.s_lastCSTexture->height() != h))
    c.s_lastCSTexture.reset();
  if (!c.s_lastCSTexture) c.s_lastCSTexture = engine::Texture::Create(w, h);
  if (!c.s_lastCSRender || !c.s_lastCSTexture) {
    camera->cullingMask = oldMask;
    return nullptr;
  }
  RenderInto(*camera, c.s_lastCSRender);
  ReadAll(*c.s_lastCSRender, *c.s_lastCSTexture);
  if (!isTransparent) DropAlpha(*c.s_lastCSTexture);
  camera->cullingMask = oldMask;
  return c.s_lastCSTexture;
}

std::shared_ptr<engine::Texture> ClipCaptureScreenTexture(int x, int y, int w, int h,
                                                          bool isTransparent) {
  CaptureState& c = Capture();
  if (!c.s_lastCSRender || !c.s_lastCSTexture) {
    engine::Log::Error(kNoCapture);
    return nullptr;
  }
  // Clamped to the capture; a region wholly outside it is refused.
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const long long x1 =
      std::min<long long>(static_cast<long long>(x) + w, c.s_lastCSRender->width());
  const long long y1 =
      std::min<long long>(static_cast<long long>(y) + h, c.s_lastCSRender->height());
  if (w <= 0 || h <= 0 || x1 <= x0 || y1 <= y0) {
    engine::Log::Error("QZUtils ClipCaptureScreenTexture: the region lies outside the capture");
    return nullptr;
  }
  auto clip = engine::Texture::Create(static_cast<int>(x1 - x0), static_cast<int>(y1 - y0));
  if (!clip) return nullptr;
  engine::RenderTexture* active = engine::RenderTexture::Active();
  engine::RenderTexture::SetActive(c.s_lastCSRender.get());
  engine::RenderTexture::ReadPixels(
      *clip, {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(clip->width()),
              static_cast<float>(clip->height())});
  engine::RenderTexture::SetActive(active);
  if (!isTransparent) DropAlpha(*clip);
  c.s_lastCSTexture = clip;
  return clip;
}

std::shared_ptr<engine::Texture> CaptureScreenFromFile(const std::string& fullPath) {
  const std::string url =
      fullPath.find("://") != std::string::npos ? fullPath : "file://" + fullPath;
  auto request = std::make_shared<engine::WebRequest>(url);
  request->Send();
  if (!request->Wait(kFileLoadSeconds) || request->HasError()) {
    engine::Log::Error("QZUtils CaptureScreenFromFile: cannot load " + fullPath +
                       (request->HasError() ? ": " + request->Error() : ": timed out"));
    return nullptr;  // the previous screenshot stays
  }
  std::string error;
  auto texture = engine::Texture::Decode(request->Body(), &error);
  if (!texture) {
    engine::Log::Error("QZUtils CaptureScreenFromFile: " + fullPath + ": " + error);
    return nullptr;
  }
  ReleaseLastScreenshot();
  CaptureState& c = Capture();
  c.s_lastCSFromFileName = fullPath;
  c.s_lastCSTexture = texture;
  return texture;
}

std::shared_ptr<engine::Texture> GetLastScreenshotTexture2D() {
  return Capture().s_lastCSTexture;
}

void ReleaseLastScreenshot() {
  CaptureState& c = Capture();
  c.s_lastCSRender.reset();
  c.s_lastCSTexture.reset();
}

void AppendWatermarkTemplate(engine::SceneObject* watermarkTemplate,
                             EventAppendWatermarkOver callback, float waitTime, int cameraDepth) {
  CaptureState& c = Capture();
  AppendWatermarkInfo& info = c.s_watermarkInfo;
  if (engine::SceneObject* previous = info.CurWatermarkTemp.get()) previous->SetActive(false);
  info.CurWatermarkTemp.reset();
  if (!c.s_lastCSRender || !c.s_lastCSTexture) {
    engine::Log::Error(kNoCapture);
    info.WaitTime = 0;
    info.NeedAppendWatermark = false;
    info.OnAppendWatermarkOver = nullptr;
    return;
  }
  engine::Camera* main = engine::Camera::Main();
  if (!main) {
    engine::Log::Error("QZUtils AppendWatermarkTemplate: not found the mainCamera.");
    return;
  }
  info.OnAppendWatermarkOver = std::move(callback);
  info.CurWatermarkTemp = engine::Ref<engine::SceneObject>(watermarkTemplate);
  info.WaitTime = waitTime;
  info.NeedAppendWatermark = true;
  info.UICameraDepth = main->depth;
  main->depth = static_cast<float>(cameraDepth);
  if (watermarkTemplate) watermarkTemplate->SetActive(true);
}

void LateUpdateAppendWatermark() {
  CaptureState& c = Capture();
  AppendWatermarkInfo& info = c.s_watermarkInfo;
  if (!info.NeedAppendWatermark) return;
  if (info.WaitTime >= 0) {
    info.WaitTime -= engine::Time::DeltaTime();
    return;
  }
  info.NeedAppendWatermark = false;
  engine::Camera* main = engine::Camera::Main();
  if (!main || !c.s_lastCSRender || !c.s_lastCSTexture) {
    engine::Log::Error(!main ? "QZUtils watermark: not found the mainCamera."
                             : "QZUtils watermark: the capture was released");
    if (engine::SceneObject* t = info.CurWatermarkTemp.get()) t->SetActive(false);
    info.CurWatermarkTemp.reset();
    info.OnAppendWatermarkOver = nullptr;
    return;
  }
  RenderInto(*main, c.s_lastCSRender);
  main->depth = info.UICameraDepth;
  if (c.s_lastCSTexture->width() != c.s_lastCSRender->width() ||
      c.s_lastCSTexture->height() != c.s_lastCSRender->height())
    c.s_lastCSTexture =
        engine::Texture::Create(c.s_lastCSRender->width(), c.s_lastCSRender->height());
  if (c.s_lastCSTexture) ReadAll(*c.s_lastCSRender, *c.s_lastCSTexture);
  if (engine::SceneObject* t = info.CurWatermarkTemp.get()) t->SetActive(false);
  info.CurWatermarkTemp.reset();
  EventAppendWatermarkOver callback = std::move(info.OnAppendWatermarkOver);
  info.OnAppendWatermarkOver = nullptr;
  if (callback) callback(c.s_lastCSTexture);
}

void FacebookUploadPhoto(const std::string& photoFileName, const std::string& description,
                         const std::string& facebookId) {
  CallAction_Void(ACTION_VOID_UPLOAD_PHOTO_FACEBOOK,
                  facebookId + "|" + photoFileName + "|" + description);
}

void SharePhoto(const std::string& photoFileName, const std::string& description,
                const std::string& facebookId) {
  FacebookUploadPhoto(photoFileName, description, facebookId);
}

void RichSharePhoto(const std::string& photoFileName, const std::string& description,
                    const std::string&, const std::string&) {
  SharePhoto(photoFileName, description, "");
}

}  // namespace mossbay::QZUtils
