// Saving the last screenshot, textures and files: to the temporary folder, to a path, to the
// device's photo album; and sharing photos through the device side.
#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/net/web_request.h"
#include "engine/storage/file_io.h"
#include "src/bridge/capture/qz_utils_capture.h"
#include "src/bridge/math/qz_utils_math.h"
#include "src/bridge/platform/action_params.h"
#include "src/bridge/platform/app_folder_path.h"
#include "src/bridge/platform/qz_utils_files.h"
#include "src/bridge/qz_utils.h"

namespace mossbay::QZUtils {

namespace {

namespace fs = std::filesystem;

// Album names tried after the plain time stamp before a save gives up.
constexpr int kMaxAlbumNameSuffix = 999;

// `operation` is the public function's name, passed down through the helpers so that the log shows
// which call failed.
void Fail(std::string_view operation, const std::string& why) {
  engine::Log::Error(std::string(operation) + ": " + why);
}

// Builds the path and writes nothing. The folder comes from the device and the names passed in are
// constants, so the result does not go through ConfineToAppFolders as script paths do.
std::optional<fs::path> TemporaryFile(std::string_view operation, std::string_view name) {
  const std::optional<std::string> folder = GetTemporaryFolderPath();
  if (!folder || folder->empty()) {
    Fail(operation, "the device gave no temporary folder");
    return std::nullopt;
  }
  return fs::path(*folder) / std::string(name);
}

bool WritePng(std::string_view operation, const engine::Texture& texture, const fs::path& to) {
  // Encoded in full before the target is touched, so a texture that cannot be encoded leaves an
  // existing file alone.
  const std::string png = texture.EncodeToPNG();
  if (png.empty()) {
    Fail(operation, "the texture could not be encoded");
    return false;
  }
  std::string error;
  if (!engine::WriteFileAtomic(to, png, &error)) {
    Fail(operation, "writing " + to.string() + " failed: " + error);
    return false;
  }
  return true;
}

// Copies bytes without decoding them, so an animated GIF keeps its frames and a photo is not
// compressed again.
bool CopyBytes(std::string_view operation, const fs::path& from, const fs::path& to) {
  std::string error;
  if (!engine::CopyFileAtomic(from, to, kMaxReadFileBytes, &error)) {
    Fail(operation, "copying " + from.string() + " to " + to.string() + " failed: " + error);
    return false;
  }
  return true;
}

// A local source named by a script, as a path inside the app's folders.
std::optional<fs::path> LocalSource(std::string_view operation, std::string_view name) {
  // Confinement works on paths, so an address has to be turned into one first; a name without
  // "://" is already a path and goes straight there.
  if (name.find("://") == std::string_view::npos) {
    return bridge_detail::ConfineToAppFolders(operation, name);
  }
  const std::optional<fs::path> local = engine::WebRequest::LocalFile(name);
  if (!local) {
    Fail(operation, "not a local file: " + std::string(name));
    return std::nullopt;
  }
  return bridge_detail::ConfineToAppFolders(operation, local->string());
}

// The source file wins over the texture. Captures and clips have no file name and are encoded from
// the texture, as is a picture loaded from an address that is not a local file.
bool SaveLastScreenshotTo(std::string_view operation, const fs::path& to) {
  if (s_lastCSFromFileName) {
    const std::string& source = *s_lastCSFromFileName;
    const bool isLocal = source.find("://") == std::string::npos ||
                         engine::WebRequest::LocalFile(source).has_value();
    // A picture that came from a local file is saved as its own bytes, not re-encoded.
    if (isLocal) {
      const std::optional<fs::path> from = LocalSource(operation, source);
      // There is no fallback to the texture: if the source file was removed or is refused since
      // the load, the save fails although the picture is still in memory.
      return from && CopyBytes(operation, *from, to);
    }
  }
  if (!s_lastCSTexture) {
    Fail(operation, "there is no screenshot to save");
    return false;
  }
  return WritePng(operation, *s_lastCSTexture, to);
}

// `folderName` goes to the device side as it is, empty included, and the answer is used as the
// folder without ConfineToAppFolders, since an album lies where the device says.
std::optional<fs::path> AlbumFolder(std::string_view operation, std::string_view folderName) {
  const std::optional<std::string> folder =
      CallAction_Retstr(ACTION_RETSTR_GET_ALBUM_PATH, folderName);
  if (!folder || folder->empty()) {
    Fail(operation, "the device gave no album folder");
    return std::nullopt;
  }
  return fs::path(*folder);
}

// The time stamp, with "_1", "_2"... when a save in the same second took it already.
std::optional<fs::path> FreeAlbumFile(std::string_view operation, const fs::path& folder,
                                      std::string_view extension) {
  // Taken once, before the loop, so all candidates share one stamp even if the second changes
  // meanwhile.
  const std::string stamp = GetSystemYMDHMS();
  // Tries 1000 names at most: the plain stamp for n = 0, then "_1" to "_999". With the stamp and
  // "_1" both taken, n = 2 gives the stamp followed by "_2" and the extension.
  for (int n = 0; n <= kMaxAlbumNameSuffix; ++n) {
    std::string name = stamp;
    if (n > 0) name += "_" + std::to_string(n);
    name += extension;
    fs::path candidate = folder / name;
    std::error_code ec;
    // The error_code form reports trouble without throwing. A check that fails counts as a taken
    // name, so a folder that cannot be examined runs through the loop and ends in the failure
    // below.
    if (!fs::exists(candidate, ec) && !ec) return candidate;
  }
  Fail(operation, "no free file name in " + folder.string());
  return std::nullopt;
}

// Call this after the file has been written: the rescan is given its path. The second action
// carries no path. The answer is the path that the album saves return.
std::string TellAlbum(const fs::path& file) {
  std::string path = file.string();
  CallAction_Void(ACTION_VOID_RESCAN_MEDIA_FILE, path);
  CallAction_Void(ACTION_IOS_SAVEPHOTO_TO_ALBUM, "");
  return path;
}

}  // namespace

// The flag has no effect here or in the overload below: the alpha was settled when the picture was
// captured, clipped or loaded.
bool SaveLastScreenshot(std::string_view toFileNameFullPath, bool /*isTransparent*/) {
  const std::optional<fs::path> to =
      bridge_detail::ConfineToAppFolders("SaveLastScreenshot", toFileNameFullPath);
  return to && SaveLastScreenshotTo("SaveLastScreenshot", *to);
}

std::optional<std::string> SaveLastScreenshot(bool /*isTransparent*/) {
  // The name is fixed, so successive saves share one path; a caller that wants to keep a result
  // has to copy it before the next save.
  const std::optional<fs::path> to = TemporaryFile("SaveLastScreenshot", kScreenshotFileName);
  if (!to || !SaveLastScreenshotTo("SaveLastScreenshot", *to)) return std::nullopt;
  return to->string();
}

std::optional<std::string> SaveTextureToTemporaryFolderPath(const engine::Texture* texture) {
  constexpr std::string_view op = "SaveTextureToTemporaryFolderPath";
  if (!texture) {
    Fail(op, "no texture");
    return std::nullopt;
  }
  const std::optional<fs::path> to = TemporaryFile(op, kTempTextureFileName);
  if (!to || !WritePng(op, *texture, *to)) return std::nullopt;
  return to->string();
}

std::optional<std::string> SaveTextureToDisk(const engine::Texture* texture,
                                             std::string_view fileNameFullPath) {
  constexpr std::string_view op = "SaveTextureToDisk";
  if (!texture) {
    Fail(op, "no texture");
    return std::nullopt;
  }
  // The confined path is used for writing, while the caller gets back its own spelling of the path
  // on success.
  const std::optional<fs::path> to = bridge_detail::ConfineToAppFolders(op, fileNameFullPath);
  if (!to || !WritePng(op, *texture, *to)) return std::nullopt;
  return std::string(fileNameFullPath);
}

std::optional<std::string> SaveGifToTemporaryFolderPath(std::string_view path) {
  constexpr std::string_view op = "SaveGifToTemporaryFolderPath";
  // The source is checked first, so a refused one fails before the device is asked for its
  // temporary folder.
  const std::optional<fs::path> from = LocalSource(op, path);
  if (!from) return std::nullopt;
  const std::optional<fs::path> to = TemporaryFile(op, kTempGifFileName);
  if (!to || !CopyBytes(op, *from, *to)) return std::nullopt;
  return to->string();
}

std::optional<std::string> SaveGifToDisk(std::string_view path, std::string_view fileNameFullPath) {
  constexpr std::string_view op = "SaveGifToDisk";
  const std::optional<fs::path> from = LocalSource(op, path);
  // The destination is looked at after the source was accepted. An empty `from` leaves `to` empty
  // as well, so the single test of `to` below also covers the use of *from.
  const std::optional<fs::path> to =
      from ? bridge_detail::ConfineToAppFolders(op, fileNameFullPath) : std::nullopt;
  if (!to || !CopyBytes(op, *from, *to)) return std::nullopt;
  return std::string(fileNameFullPath);
}

std::optional<std::string> SaveTextureToSystemAlbum(const engine::Texture* texture,
                                                    std::string_view folderName) {
  constexpr std::string_view op = "SaveTextureToSystemAlbum";
  if (!texture) {
    Fail(op, "no texture");
    return std::nullopt;
  }
  // Each step needs the one before: the folder, a free name in it, the written file, and then the
  // notice to the device. A failure at any of them returns null before TellAlbum runs.
  const std::optional<fs::path> folder = AlbumFolder(op, folderName);
  const std::optional<fs::path> to = folder ? FreeAlbumFile(op, *folder, ".png") : std::nullopt;
  if (!to || !WritePng(op, *texture, *to)) return std::nullopt;
  return TellAlbum(*to);
}

std::optional<std::string> SaveGifToSystemAlbum(std::string_view path) {
  constexpr std::string_view op = "SaveGifToSystemAlbum";
  const std::optional<fs::path> from = LocalSource(op, path);
  if (!from) return std::nullopt;
  // The album is named after the folder that holds the picture.
  const std::optional<fs::path> folder = AlbumFolder(op, from->parent_path().filename().string());
  const std::optional<fs::path> to = folder ? FreeAlbumFile(op, *folder, ".gif") : std::nullopt;
  if (!to || !CopyBytes(op, *from, *to)) return std::nullopt;
  return TellAlbum(*to);
}

std::optional<std::string> SaveLastScreenshotToSystemAlbum(std::string_view folderName) {
  constexpr std::string_view op = "SaveLastScreenshotToSystemAlbum";
  const std::optional<fs::path> folder = AlbumFolder(op, folderName);
  const std::optional<fs::path> to = folder ? FreeAlbumFile(op, *folder, ".png") : std::nullopt;
  // A missing screenshot is noticed here, after the album folder was asked for and a name chosen;
  // neither step creates the file, so nothing is left behind.
  if (!to || !SaveLastScreenshotTo(op, *to)) return std::nullopt;
  return TellAlbum(*to);
}

void FacebookUploadPhoto(std::string_view photoFileName, std::string_view description,
                         std::string_view facebookId) {
  // The fields go out in another order than the parameters: account, file, description. The file
  // "a.png" with description "Hi" and no account becomes "|a.png|Hi"; the empty first field keeps
  // the others in their places.
  const std::optional<std::string> param = bridge_detail::JoinParamFields(
      "FacebookUploadPhoto", bridge_detail::kBar, {facebookId, photoFileName, description});
  // A refused field means that nothing is sent, and the caller gets no result to tell it so.
  if (param) CallAction_Void(ACTION_VOID_UPLOAD_PHOTO_FACEBOOK, *param);
}

void SharePhoto(std::string_view photoFileName, std::string_view description,
                std::string_view facebookId) {
  FacebookUploadPhoto(photoFileName, description, facebookId);
}

void RichSharePhoto(std::string_view photoFileName, std::string_view description,
                    std::string_view /*URL*/, std::string_view /*hashTag*/) {
  // The empty account travels as an empty first field, the same form as FacebookUploadPhoto with
  // its default id.
  SharePhoto(photoFileName, description, "");
}

}  // namespace mossbay::QZUtils
