/*
 * Builds every picture path through one helper, which joins the cache folder, the game name, a
 * fixed kind and, for files, the file name. The folder getters turn the result into a string
 * ending in a slash, while the file getters return the path as it is. No folder is created and no
 * file is looked up here, so a non-empty result only means that the names were accepted.
 */
#include "src/content/states/game_path.h"

#include "engine/core/log.h"
#include "engine/storage/checked_path.h"
#include "engine/storage/folders.h"

namespace mossbay {

namespace {

// A null fileName asks for the folder itself. Game "abc", kind "icon" and file "a.png" give
// "abc/icon/a.png" below the cache.
std::filesystem::path Join(const std::string& gameName, const char* kind,
                           const std::string* fileName) {
  engine::CheckedPath path =
      fileName
          ? engine::CheckedJoinAll(engine::Folders::TemporaryCache(), {gameName, kind, *fileName})
          : engine::CheckedJoinAll(engine::Folders::TemporaryCache(), {gameName, kind});
  if (!path) {
    engine::Log::Error("Refused picture path for game \"" + gameName + "\"" +
                       (fileName ? ", file \"" + *fileName + "\"" : std::string()) + ": " +
                       path.reason());
    return {};
  }
  return path.path;
}

std::string Folder(const std::string& gameName, const char* kind) {
  std::filesystem::path folder = Join(gameName, kind, nullptr);
  // Without the empty check a refused name would come out as "/", the root folder.
  return folder.empty() ? std::string() : folder.string() + "/";
}

}  // namespace

std::string GamePath::GetIconFolder(const std::string& gameName) {
  return Folder(gameName, "icon");
}

std::string GamePath::GetBannerFolder(const std::string& gameName) {
  return Folder(gameName, "banner");
}

std::string GamePath::GetAdPicFolder(const std::string& gameName) {
  return Folder(gameName, "imgs");
}

std::filesystem::path GamePath::IconFile(const std::string& gameName, const std::string& fileName) {
  return Join(gameName, "icon", &fileName);
}

std::filesystem::path GamePath::BannerFile(const std::string& gameName,
                                           const std::string& fileName) {
  return Join(gameName, "banner", &fileName);
}

std::filesystem::path GamePath::AdPicFile(const std::string& gameName,
                                          const std::string& fileName) {
  return Join(gameName, "imgs", &fileName);
}

}  // namespace mossbay
