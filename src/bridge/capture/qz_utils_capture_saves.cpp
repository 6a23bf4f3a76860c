// Saving the last screenshot, textures and pictures: to files inside the app's folders and to
// the device's album.
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/core/log.h"
#include "engine/storage/folders.h"
#include "src/bridge/capture/qz_utils_capture.h"
#include "src/bridge/math/qz_utils_math.h"
#include "src/bridge/platform/qz_utils_files.h"
#include "src/bridge/qz_utils.h"

namespace mossbay::QZUtils {
namespace {

namespace fs = std::filesystem;

// True when `path` (resolved through existing links) lies below `root`.
bool Below(const fs::path& path, const fs::path& root) {
  // An empty root has no components, so the loop below would not run and every non-empty path
  // would match.
  if (root.empty()) return false;
  std::error_code ec;
  // weakly_canonical resolves the part that exists and normalises the rest by text. A target not
  // yet written can therefore be tested, and ".." cannot hide where the path ends up.
  const fs::path p = fs::weakly_canonical(path, ec);
  if (ec) return false;
  const fs::path r = fs::weakly_canonical(root, ec);
  if (ec) return false;
  auto pi = p.begin();
  // Whole components are compared, not characters: root /data/app accepts /data/app/a.png but
  // refuses /data/app2/a.png. A path equal to the root has no component left after the loop and is
  // refused too.
  for (auto ri = r.begin(); ri != r.end(); ++ri, ++pi) {
    if (ri->empty()) continue;  // a trailing separator
    if (pi == p.end() || *pi != *ri) return false;
  }
  return pi != p.end();
}

// Files scripts name are written only inside the app's own folders.
bool Writable(const std::string& path, const char* what) {
  // System calls end a name at the first NUL, so a path holding one could be tested as one file
  // and opened as another. It goes straight to the error below.
  if (path.find('\0') == std::string::npos) {
    std::vector<fs::path> roots = {engine::Folders::PersistentData(),
                                   engine::Folders::TemporaryCache()};
    // The temporary folder counts as a root only when the platform names one.
    if (auto temp = GetTemporaryFolderPath(); temp && !temp->empty()) roots.emplace_back(*temp);
    for (const fs::path& root : roots) {
      if (Below(path, root)) return true;
    }
  }
  engine::Log::Error(std::string("QZUtils ") + what + ": " + path +
                     " is outside the app's folders");
  return false;
}

// Replaces any file at `path`, creating missing parent folders first. A failure to create them is
// not tested here: it shows up as a stream that did not open.
bool WriteBytes(const std::string& path, const std::string& bytes, const char* what) {
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a write that fails late, such as on a full disk, is seen by the
  // test of `out` below.
  out.close();
  // Empty input counts as a failure, which catches a picture that encoded to nothing. The file has
  // already been truncated by then.
  if (bytes.empty() || !out) {
    engine::Log::Error(std::string("QZUtils ") + what + ": cannot write " + path);
    return false;
  }
  return true;
}

// Reads the whole source into memory before the target is opened, so memory use grows with the
// file. An empty source fails in WriteBytes.
bool CopyFile(const std::string& from, const std::string& to, const char* what) {
  std::ifstream in(from, std::ios::binary);
  if (!in) {
    engine::Log::Error(std::string("QZUtils ") + what + ": cannot read " + from);
    return false;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return WriteBytes(to, bytes, what);
}

// Callers pass fixed names, so each save replaces the file left by the one before it. A caller
// that needs to keep the file must copy it.
std::optional<std::string> InTemporaryFolder(const char* name) {
  std::optional<std::string> folder = GetTemporaryFolderPath();
  if (!folder || folder->empty()) return std::nullopt;
  return *folder + name;
}

// The album folder / time stamp + ending; a number follows the stamp when a file of that name
// is already there, so two saves in one second both stay.
std::optional<std::string> AlbumFile(const std::string& folderName, const char* ending) {
  std::optional<std::string> folder = CallAction_Retstr(ACTION_RETSTR_GET_ALBUM_PATH, folderName);
  if (!folder || folder->empty()) {
    engine::Log::Error("QZUtils album save: the device gives no album folder");
    return std::nullopt;
  }
  // Taken once, so that all the numbered names below share one stamp even if the second changes
  // meanwhile.
  const std::string stamp = GetSystemYMDHMS();
  fs::path file = fs::path(*folder) / (stamp + ending);
  // With stamp S the names tried are S.png, S_1.png, S_2.png and so on; the bound ends the search
  // at S_999.png.
  for (int n = 1; fs::exists(file) && n < 1000; ++n)
    file = fs::path(*folder) / (stamp + "_" + std::to_string(n) + ending);
  return file.string();
}

// Called only after the write succeeded, so the device is not told of a file that failed to
// appear.
void AnnounceAlbumFile(const std::string& path) {
  CallAction_Void(ACTION_VOID_RESCAN_MEDIA_FILE, path);
  CallAction_Void(ACTION_IOS_SAVEPHOTO_TO_ALBUM, "");
}

// A capture that came from a file is copied byte for byte and takes precedence over the texture,
// which has to be encoded. With neither, the result is false and nothing is logged.
bool SaveLastTo(const std::string& path) {
  CaptureState& c = Capture();
  if (c.s_lastCSFromFileName) return CopyFile(*c.s_lastCSFromFileName, path, "SaveLastScreenshot");
  if (!c.s_lastCSTexture) return false;
  return WriteBytes(path, c.s_lastCSTexture->EncodeToPNG(), "SaveLastScreenshot");
}

}  // namespace

bool SaveLastScreenshot(const std::string& toFileNameFullPath, bool) {
  if (!Writable(toFileNameFullPath, "SaveLastScreenshot")) return false;
  return SaveLastTo(toFileNameFullPath);
}

// The path is built here rather than given by a script, so this overload does not go through
// Writable.
std::optional<std::string> SaveLastScreenshot(bool) {
  std::optional<std::string> path = InTemporaryFolder("screenshot.png");
  if (!path || !SaveLastTo(*path)) return std::nullopt;
  return path;
}

std::optional<std::string> SaveTextureToTemporaryFolderPath(const engine::Texture* texture) {
  std::optional<std::string> path = InTemporaryFolder("temptexture.png");
  // The order matters: the null tests must come before EncodeToPNG and the use of *path.
  if (!texture || !path || !WriteBytes(*path, texture->EncodeToPNG(), "SaveTexture"))
    return std::nullopt;
  return path;
}

std::optional<std::string> SaveTextureToDisk(const engine::Texture* texture,
                                             const std::string& fileNameFullPath) {
  if (!texture || !Writable(fileNameFullPath, "SaveTextureToDisk")) return std::nullopt;
  if (!WriteBytes(fileNameFullPath, texture->EncodeToPNG(), "SaveTextureToDisk"))
    return std::nullopt;
  return fileNameFullPath;
}

std::optional<std::string> SaveGifToTemporaryFolderPath(const std::string& path) {
  std::optional<std::string> to = InTemporaryFolder("tempgif.gif");
  if (!to || !CopyFile(path, *to, "SaveGif")) return std::nullopt;
  return to;
}

std::optional<std::string> SaveGifToDisk(const std::string& path,
                                         const std::string& fileNameFullPath) {
  if (!Writable(fileNameFullPath, "SaveGifToDisk")) return std::nullopt;
  if (!CopyFile(path, fileNameFullPath, "SaveGifToDisk")) return std::nullopt;
  return fileNameFullPath;
}

void SaveTextureToSystemAlbum(const engine::Texture* texture, const std::string& folderName) {
  if (!texture) return;
  std::optional<std::string> file = AlbumFile(folderName, ".png");
  if (file && WriteBytes(*file, texture->EncodeToPNG(), "SaveTextureToSystemAlbum"))
    AnnounceAlbumFile(*file);
}

void SaveGifToSystemAlbum(const std::string& path) {
  // The name of the folder holding the gif becomes the album's folder name: /a/b/c.gif gives "b",
  // and a bare c.gif gives an empty name.
  std::optional<std::string> file =
      AlbumFile(fs::path(path).parent_path().filename().string(), ".gif");
  if (file && CopyFile(path, *file, "SaveGifToSystemAlbum")) AnnounceAlbumFile(*file);
}

void SaveLastScreenshotToSystemAlbum(const std::string& folderName) {
  std::optional<std::string> file = AlbumFile(folderName, ".png");
  if (file && SaveLastTo(*file)) AnnounceAlbumFile(*file);
}

}  // namespace mossbay::QZUtils
