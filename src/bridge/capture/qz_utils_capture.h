// Screen capture of QZUtils: one last screenshot for the whole app (a render texture and a
// readable texture), clipped, loaded from a file, saved to files or the device's album, stamped
// with a watermark template a few frames later, and handed to the device side for sharing.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/texture.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"

namespace mossbay::QZUtils {

using EventAppendWatermarkOver = std::function<void(std::shared_ptr<engine::Texture>)>;

struct AppendWatermarkInfo {
  bool NeedAppendWatermark = false;
  float WaitTime = 0;
  engine::Ref<engine::SceneObject> CurWatermarkTemp;
  float UICameraDepth = 0;
  EventAppendWatermarkOver OnAppendWatermarkOver;
};

// The last screenshot's state; scripts read and write it.
struct CaptureState {
  std::shared_ptr<engine::RenderTexture> s_lastCSRender;
  std::shared_ptr<engine::Texture> s_lastCSTexture;
  std::optional<std::string> s_lastCSFromFileName;
  AppendWatermarkInfo s_watermarkInfo;
};
CaptureState& Capture();

// With the main camera; null with a log line when there is none.
std::shared_ptr<engine::Texture> CaptureScreen(bool isTransparent = false, int cullingMask = -1);
// Renders the camera once into the capture's render texture (made again when the screen size
// changed) and reads it into the last texture. Transparent captures keep the alpha channel;
// others are opaque.
std::shared_ptr<engine::Texture> CaptureScreen(engine::Camera* camera, bool isTransparent = false,
                                               int cullingMask = -1);
// A w x h region of the last capture from (x, y), clamped to the capture; null with a log line
// without a capture or when nothing of the region lies inside it.
std::shared_ptr<engine::Texture> ClipCaptureScreenTexture(int x, int y, int w, int h,
                                                          bool isTransparent = false);
// Loads the last screenshot from a file (or URL), waiting up to 3 s. On failure the previous
// screenshot stays and null comes back.
std::shared_ptr<engine::Texture> CaptureScreenFromFile(const std::string& fullPath);
std::shared_ptr<engine::Texture> GetLastScreenshotTexture2D();
void ReleaseLastScreenshot();

// Saves copy the source file of a loaded screenshot byte for byte, else write the texture as
// PNG. Destinations must lie inside the app's folders (persistent data, temporary cache, the
// device's temporary folder); false or null, logged, when refused or the write fails.
bool SaveLastScreenshot(const std::string& toFileNameFullPath, bool isTransparent = false);
std::optional<std::string> SaveLastScreenshot(bool isTransparent = false);
std::optional<std::string> SaveTextureToTemporaryFolderPath(const engine::Texture* texture);
std::optional<std::string> SaveTextureToDisk(const engine::Texture* texture,
                                             const std::string& fileNameFullPath);
std::optional<std::string> SaveGifToTemporaryFolderPath(const std::string& path);
std::optional<std::string> SaveGifToDisk(const std::string& path,
                                         const std::string& fileNameFullPath);
// Album saves: the folder from the device side (action 5), a file named by the time stamp (a
// number appended when one of that name exists), then actions 17 and 34.
void SaveTextureToSystemAlbum(const engine::Texture* texture, const std::string& folderName = "");
void SaveGifToSystemAlbum(const std::string& path);
void SaveLastScreenshotToSystemAlbum(const std::string& folderName = "");

// Shows the template now and renders it over a fresh render of the main camera once `waitTime`
// has run out (see LateUpdateAppendWatermark).
void AppendWatermarkTemplate(engine::SceneObject* watermarkTemplate,
                             EventAppendWatermarkOver callback, float waitTime = 0.1f,
                             int cameraDepth = -10);
// The per-frame watermark step; the application object runs it after every frame.
void LateUpdateAppendWatermark();
inline void LateUpdate() {
  LateUpdateAppendWatermark();
}

void FacebookUploadPhoto(const std::string& photoFileName, const std::string& description = "",
                         const std::string& facebookId = "");
void SharePhoto(const std::string& photoFileName, const std::string& description,
                const std::string& facebookId);
void RichSharePhoto(const std::string& photoFileName, const std::string& description,
                    const std::string& url, const std::string& hashTag);

}  // namespace mossbay::QZUtils
