// Screen capture of QZUtils: one last screenshot for the whole app (a render texture and a
// readable texture), captured from a camera, clipped, or loaded from a file; saved to the
// temporary folder, to a path or to the device's photo album; stamped with a watermark a few
// frames later by the step the application object runs after every frame; shared through the
// device side. Main thread only.
//
// Paths chosen by scripts must lie inside the app's folders (persistent data, temporary cache,
// shipped assets, by names the checked join accepts); others are logged and nothing is read or
// written for them.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/texture.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "src/bridge/scene/qz_utils_scene.h"

namespace mossbay::QZUtils {

// Called with the watermarked screenshot.
using EventAppendWatermarkOver =
    std::function<void(std::shared_ptr<engine::Texture> resultTexture)>;

// State of a pending watermark.
struct AppendWatermarkInfo {
  bool NeedAppendWatermark = false;
  float WaitTime = 0;  // seconds left before the watermark render
  engine::Ref<engine::SceneObject> CurWatermarkTemp;
  float UICameraDepth = 0;  // the camera's depth before the watermark, restored afterwards
  EventAppendWatermarkOver OnAppendWatermarkOver;
};

// The last screenshot; scripts read and write these. The render texture follows the screen's
// size; the file name is set while the screenshot came from a file.
extern std::shared_ptr<engine::RenderTexture> s_lastCSRender;
extern std::shared_ptr<engine::Texture> s_lastCSTexture;
extern std::optional<std::string> s_lastCSFromFileName;
extern AppendWatermarkInfo s_watermarkInfo;

// File names in the temporary folder.
inline constexpr std::string_view kScreenshotFileName = "screenshot.png";
inline constexpr std::string_view kTempTextureFileName = "temptexture.png";
inline constexpr std::string_view kTempGifFileName = "tempgif.gif";
// Loads from a file or URL give up after this many real seconds.
inline constexpr double kCaptureFromFileTimeoutSeconds = 3.0;

// Renders the main camera (null, logged, without one) or `camera` once into the last
// screenshot and answers its texture. Without `isTransparent` the alpha channel reads opaque.
// A cullingMask other than -1 applies for this render only.
std::shared_ptr<engine::Texture> CaptureScreen(bool isTransparent = false, int cullingMask = -1);
std::shared_ptr<engine::Texture> CaptureScreen(engine::Camera* camera, bool isTransparent = false,
                                               int cullingMask = -1);
// The last capture's region from (x, y) (pixels from the lower left) as the new last texture.
// The region is clamped to the capture; one that misses it is refused (null, logged) and the
// last screenshot stays.
std::shared_ptr<engine::Texture> ClipCaptureScreenTexture(int x, int y, int w, int h,
                                                          bool isTransparent = false);
// Decodes the image at a path or an http(s) URL as the last screenshot. On failure (missing,
// refused, not an image, no answer within the time-out) null, logged, and the previous
// screenshot stays.
std::shared_ptr<engine::Texture> CaptureScreenFromFile(std::string_view fullPath);
std::shared_ptr<engine::Texture> GetLastScreenshotTexture2D();
// Drops the render texture and the texture.
void ReleaseLastScreenshot();

// Writes the last screenshot to the path: a copy of its source file when it came from a local
// file, else its PNG. False when there is nothing to save or the write fails.
bool SaveLastScreenshot(std::string_view toFileNameFullPath, bool isTransparent = false);
// The same into the temporary folder as "screenshot.png": the path, or null.
std::optional<std::string> SaveLastScreenshot(bool isTransparent = false);
// The texture as PNG in the temporary folder / at the path: the path, or null on failure.
std::optional<std::string> SaveTextureToTemporaryFolderPath(const engine::Texture* texture);
std::optional<std::string> SaveTextureToDisk(const engine::Texture* texture,
                                             std::string_view fileNameFullPath);
// A copy of the file's bytes in the temporary folder / at the destination: its path, or null.
std::optional<std::string> SaveGifToTemporaryFolderPath(std::string_view path);
std::optional<std::string> SaveGifToDisk(std::string_view path, std::string_view fileNameFullPath);

// Album saves: the device side names the album folder (action 5), the file is named by the
// local time "yyyyMMddHHmmss" (with "_1", "_2"... when that name is taken), then the device side
// is told of it (actions 17 and 34). The file's path, or null (nothing sent) on failure.
std::optional<std::string> SaveTextureToSystemAlbum(const engine::Texture* texture,
                                                    std::string_view folderName = {});
std::optional<std::string> SaveGifToSystemAlbum(std::string_view path);
std::optional<std::string> SaveLastScreenshotToSystemAlbum(std::string_view folderName = {});

// Shows the template in front of the main camera (moved to `cameraDepth`) and, once waitTime
// has run out, renders the camera again into the last screenshot, restores its depth, hides
// the template and calls `callback` with the texture.
void AppendWatermarkTemplate(engine::SceneObject* watermarkTemplate,
                             EventAppendWatermarkOver callback, float waitTime = 0.1f,
                             int cameraDepth = -10);
// The step after every frame (both names run it).
void LateUpdateAppendWatermark();
void LateUpdate();
// The template's first direct child, in sibling order, holding a UI image or raw image; null
// for a null template or when no child has one.
engine::SceneObject* GetWatermarkTemplateTexture(engine::SceneObject* watermarkTemplate);
// The component T of the template's descendant named "Texture"; logs "Error Watermark
// Template!" when the template exists but has none.
template <class T>
T* GetWatermarkTemplateTexture(engine::SceneObject* watermarkTemplate);

// Sharing through the device side (action 8: account id, file and description joined by "|";
// a field holding "|" is refused).
void FacebookUploadPhoto(std::string_view photoFileName, std::string_view description = {},
                         std::string_view facebookId = {});
void SharePhoto(std::string_view photoFileName, std::string_view description,
                std::string_view facebookId);
// SharePhoto with no account; the link and the hash tag are not sent.
void RichSharePhoto(std::string_view photoFileName, std::string_view description,
                    std::string_view URL, std::string_view hashTag);

}  // namespace mossbay::QZUtils

namespace mossbay::capture_detail {
void LogWatermarkTemplateError();
}

namespace mossbay::QZUtils {

template <class T>
T* GetWatermarkTemplateTexture(engine::SceneObject* watermarkTemplate) {
  if (!watermarkTemplate) return nullptr;
  T* found = FindComponent<T>(watermarkTemplate, "Texture");
  if (!found) capture_detail::LogWatermarkTemplateError();
  return found;
}

}  // namespace mossbay::QZUtils
