// Capturing, clipping, loading and releasing the last screenshot.
#include "src/bridge/capture/qz_utils_capture.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/screen.h"
#include "engine/net/web_request.h"
#include "src/bridge/capture/capture_state.h"
#include "src/bridge/platform/app_folder_path.h"
#include "src/foundation/core/text_case.h"

namespace mossbay::capture_detail {

// The reference lets CaptureScreen, ClipCaptureScreenTexture and CaptureScreenFromFile set
// keepAlpha in place for a later watermark. A fresh state starts with keepAlpha false and no
// watermark camera.
CaptureState& State() {
  return engine::StaticReset::Hold([] { return CaptureState{}; });
}

void RenderOnce(engine::Camera& camera, const std::shared_ptr<engine::RenderTexture>& target) {
  // `own` keeps the camera's previous target alive while `target` stands in its place; it is moved
  // back after the render.
  std::shared_ptr<engine::RenderTexture> own = std::move(camera.targetTexture);
  camera.targetTexture = target;
  camera.Render();
  camera.targetTexture = std::move(own);
}

bool CopyPixels(engine::RenderTexture& from, engine::Rect source, engine::Texture& into,
                bool keepAlpha) {
  engine::RenderTexture* was = engine::RenderTexture::Active();
  // ReadPixels takes no source texture: it reads from the active target, so `from` has to be made
  // active first.
  engine::RenderTexture::SetActive(&from);
  const bool copied = engine::RenderTexture::ReadPixels(into, source);
  // Restored before the result is looked at, so a failed read leaves the active target as it was
  // too.
  engine::RenderTexture::SetActive(was);
  if (!copied) return false;
  if (!keepAlpha) {
    // GetPixels hands out a copy, so the changed alpha reaches the texture through SetPixels.
    std::vector<engine::Color32> pixels = into.GetPixels();
    for (engine::Color32& p : pixels) p.a = 255;
    into.SetPixels(std::move(pixels));
  }
  return true;
}

}  // namespace mossbay::capture_detail

namespace mossbay::QZUtils {

std::shared_ptr<engine::RenderTexture> s_lastCSRender;
std::shared_ptr<engine::Texture> s_lastCSTexture;
std::optional<std::string> s_lastCSFromFileName;
AppendWatermarkInfo s_watermarkInfo;

namespace {

// Runs during static initialisation and registers one reset for all four globals, under the
// address of the first. A new global in this group has to be added to the lambda, or its value
// outlives a reset.
const bool kResetRegistered = [] {
  engine::StaticReset::Register(&s_lastCSRender, [] {
    s_lastCSRender.reset();
    s_lastCSTexture.reset();
    s_lastCSFromFileName.reset();
    s_watermarkInfo = {};
  });
  return true;
}();

engine::Rect Whole(const engine::RenderTexture& rt) {
  return {0, 0, static_cast<float>(rt.width()), static_cast<float>(rt.height())};
}

// The bytes behind a load: a local file inside the app's folders, or an http(s) answer within
// the time-out. Null (logged) otherwise.
std::optional<std::string> LoadBytes(std::string_view fullPath) {
  const std::string url = fullPath.find("://") != std::string_view::npos
                              ? std::string(fullPath)
                              : "file://" + std::string(fullPath);
  // Lower-cased because schemes ignore case: "HTTP" passes the same test as "http".
  const std::string scheme = AsciiLower(std::string_view(url).substr(0, url.find(':')));
  if (scheme == "file") {
    // A file address from a script is held to the app's folders like any other path.
    const std::optional<std::filesystem::path> local = engine::WebRequest::LocalFile(url);
    if (!local || !bridge_detail::ConfineToAppFolders("CaptureScreenFromFile", local->string())) {
      if (!local) engine::Log::Error("CaptureScreenFromFile: bad file address " + url);
      return std::nullopt;
    }
  } else if (scheme != "http" && scheme != "https") {
    engine::Log::Error("CaptureScreenFromFile: refused URL \"" + url +
                       "\": only files, http and https are read");
    return std::nullopt;
  }
  auto request = std::make_shared<engine::WebRequest>(url);
  request->Send();
  // The load is synchronous: the caller, and with it the frame, is held until the answer comes or
  // 3 seconds have passed.
  if (!request->Wait(kCaptureFromFileTimeoutSeconds)) {
    request->Abort();
    engine::Log::Warning("CaptureScreenFromFile: no answer in time from " + url);
    return std::nullopt;
  }
  if (request->HasError()) {
    engine::Log::Error("CaptureScreenFromFile: " + url + ": " + request->Error());
    return std::nullopt;
  }
  return request->Body();
}

}  // namespace

std::shared_ptr<engine::Texture> CaptureScreen(bool isTransparent, int cullingMask) {
  engine::Camera* main = engine::Camera::Main();
  if (!main) {
    engine::Log::Info("QZUtils CaptureScreen: not found the mainCamera.");
    return nullptr;
  }
  return CaptureScreen(main, isTransparent, cullingMask);
}

// Both textures are reused while their size fits, so a texture answered by an earlier full-screen
// capture can show the new picture after this call. A caller that needs the old picture has to
// copy it first.
std::shared_ptr<engine::Texture> CaptureScreen(engine::Camera* camera, bool isTransparent,
                                               int cullingMask) {
  if (!camera) {
    engine::Log::Error("QZUtils CaptureScreen: no camera given");
    return nullptr;
  }
  // Cleared because SaveLastScreenshotTo prefers a local source file to the texture: with the old
  // name left in place, a save would copy that file instead of this capture.
  s_lastCSFromFileName.reset();
  const int width = engine::Screen::Width(), height = engine::Screen::Height();

  // The render texture follows the screen, so a capture after a rotation or resize shows the
  // whole new screen.
  if (!s_lastCSRender || s_lastCSRender->width() != width || s_lastCSRender->height() != height) {
    s_lastCSRender = engine::RenderTexture::Create(width, height, 24);
    if (!s_lastCSRender) {
      engine::Log::Error("QZUtils CaptureScreen: no render texture of the screen's size");
      return nullptr;
    }
  }
  // Checked apart from the render texture because a clip or a loaded file replaces the texture
  // alone. After a 200x100 clip on a 1920x1080 screen the render texture still fits, but the
  // texture is dropped and made anew.
  if (s_lastCSTexture &&
      (s_lastCSTexture->width() != width || s_lastCSTexture->height() != height)) {
    s_lastCSTexture.reset();
  }
  if (!s_lastCSTexture) {
    s_lastCSTexture = engine::Texture::Create(width, height);
    if (!s_lastCSTexture) return nullptr;
  }

  const std::int32_t mask = camera->cullingMask;
  // -1 stands for "keep the camera's own mask", so it cannot be used to ask for all layers on a
  // camera that hides some.
  if (cullingMask != -1) camera->cullingMask = cullingMask;
  capture_detail::RenderOnce(*camera, s_lastCSRender);
  camera->cullingMask = mask;

  capture_detail::State().keepAlpha = isTransparent;
  if (!capture_detail::CopyPixels(*s_lastCSRender, Whole(*s_lastCSRender), *s_lastCSTexture,
                                  isTransparent)) {
    return nullptr;
  }
  return s_lastCSTexture;
}

// Cuts from the full-size render texture, not from the last texture, so a second clip still counts
// its coordinates from the whole capture. After CaptureScreenFromFile there is no render texture,
// and clipping is refused until the next capture.
std::shared_ptr<engine::Texture> ClipCaptureScreenTexture(int x, int y, int w, int h,
                                                          bool isTransparent) {
  if (!s_lastCSRender || !s_lastCSTexture) {
    engine::Log::Error(std::string(capture_detail::kCaptureFirst));
    return nullptr;
  }
  // Clamped in 64 bits: x + w cannot overflow.
  const std::int64_t x0 = std::max<std::int64_t>(x, 0);
  const std::int64_t y0 = std::max<std::int64_t>(y, 0);
  // What hangs over an edge is cut off, not shifted inwards. With a capture 1920 wide, x = -50 and
  // w = 200 give x0 = 0 and x1 = 150, a clip 150 wide.
  const std::int64_t x1 = std::min<std::int64_t>(std::int64_t{x} + w, s_lastCSRender->width());
  const std::int64_t y1 = std::min<std::int64_t>(std::int64_t{y} + h, s_lastCSRender->height());
  // A zero or negative width or height ends here as well, since it puts x1 at or below x0.
  if (x1 <= x0 || y1 <= y0) {
    engine::Log::Error("ClipCaptureScreenTexture: the region (" + std::to_string(x) + ", " +
                       std::to_string(y) + ", " + std::to_string(w) + ", " + std::to_string(h) +
                       ") lies outside the capture");
    return nullptr;
  }
  // The narrowing loses nothing: both ends now lie between 0 and the capture's size, which is an
  // int.
  const int cw = static_cast<int>(x1 - x0), ch = static_cast<int>(y1 - y0);
  std::shared_ptr<engine::Texture> clip = engine::Texture::Create(cw, ch);
  if (!clip) return nullptr;
  const engine::Rect source{static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(cw),
                            static_cast<float>(ch)};
  if (!capture_detail::CopyPixels(*s_lastCSRender, source, *clip, isTransparent)) return nullptr;
  // Swapped in after the copy succeeded. The clip is a new texture, so handles to the earlier one
  // keep their picture.
  s_lastCSTexture = std::move(clip);
  capture_detail::State().keepAlpha = isTransparent;
  return s_lastCSTexture;
}

std::shared_ptr<engine::Texture> CaptureScreenFromFile(std::string_view fullPath) {
  const std::optional<std::string> bytes = LoadBytes(fullPath);
  if (!bytes) return nullptr;
  std::string error;
  std::shared_ptr<engine::Texture> loaded = engine::Texture::Decode(*bytes, &error);
  if (!loaded) {
    engine::Log::Error("CaptureScreenFromFile: " + std::string(fullPath) + ": " + error);
    return nullptr;
  }
  // Only a good load replaces the last screenshot.
  ReleaseLastScreenshot();
  // Kept exactly as given, path or address, because SaveLastScreenshotTo decides by its form
  // whether to copy the file or encode the texture.
  s_lastCSFromFileName = std::string(fullPath);
  s_lastCSTexture = std::move(loaded);
  // The decoded picture is taken over with its alpha untouched, so a watermark's copy is to keep
  // alpha too.
  capture_detail::State().keepAlpha = true;
  return s_lastCSTexture;
}

std::shared_ptr<engine::Texture> GetLastScreenshotTexture2D() {
  return s_lastCSTexture;
}

// Gives up this module's references; a caller still holding the texture keeps it alive.
void ReleaseLastScreenshot() {
  s_lastCSRender.reset();
  s_lastCSTexture.reset();
}

}  // namespace mossbay::QZUtils
