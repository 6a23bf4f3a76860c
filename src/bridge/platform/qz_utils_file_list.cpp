// The recursive file listing of QZUtils, aware of the engine project's ".meta" companions.
#include <filesystem>
#include <system_error>

#include "engine/core/engine.h"
#include "src/bridge/platform/app_folder_path.h"
#include "src/bridge/platform/qz_utils_files.h"

namespace mossbay::QZUtils {

namespace {

namespace fs = std::filesystem;

// The list is one static that outlives each call, so a reference returned earlier shows the
// contents of the latest listing. The inner static registers the clearing step once, on first use.
std::vector<std::string>& FilePaths() {
  static std::vector<std::string> paths;  // s_filePaths
  static const bool registered = [] {
    engine::StaticReset::Register(&paths, [] { paths.clear(); });
    return true;
  }();
  (void)registered;
  return paths;
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Removes each occurrence in the whole path, not just the ending: "/a.meta/b.meta" becomes "/a/b".
// The search starts over after each erase, so pieces that close up into a new ".meta" go too.
std::string WithoutMeta(std::string text) {
  constexpr std::string_view kMeta = ".meta";
  for (std::size_t at; (at = text.find(kMeta)) != std::string::npos;) text.erase(at, kMeta.size());
  return text;
}

// The error_code overload turns a missing or unreadable path into false instead of an exception.
bool IsDirectory(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

void Walk(const fs::path& dir, bool needMeta, const std::vector<std::string>& excludeDir,
          std::vector<std::string>& out) {
  if (!IsDirectory(dir)) return;
  const std::string dirText = dir.string();
  // A plain text suffix, not a folder name: "art" skips "/x/art" and also "/x/smart". The root is
  // tested as well, and an empty entry matches every folder.
  for (const std::string& excluded : excludeDir) {
    if (EndsWith(dirText, excluded)) return;
  }
  // Subfolders wait here until the loop ends, which puts a folder's own files ahead of deeper
  // ones.
  std::vector<fs::path> subdirs;
  std::error_code ec;
  // An error while stepping ends this folder's loop quietly and keeps the files found so far.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::directory_entry& entry = *it;
    std::error_code typeEc;
    if (entry.is_directory(typeEc)) {
      // A linked folder could lead out of the app's folders (or round in a loop).
      if (!entry.is_symlink(typeEc)) subdirs.push_back(entry.path());
      continue;
    }
    const std::string file = (dir / entry.path().filename()).string();
    if (!needMeta) {
      if (!EndsWith(file, ".meta")) out.push_back(file);
    } else if (!IsDirectory(WithoutMeta(file))) {
      // Only a folder's own companion is dropped; other ".meta" files are data.
      out.push_back(file);
    }
  }
  for (const fs::path& sub : subdirs) Walk(sub, needMeta, excludeDir, out);
}

}  // namespace

const std::vector<std::string>& QueryAllFilePaths(std::string_view rootDir, bool needMeta,
                                                  const std::vector<std::string>& excludeDir) {
  std::vector<std::string>& paths = FilePaths();
  // Neither rootDir nor excludeDir may point into an earlier result, because this empties it
  // before they are read.
  paths.clear();
  if (bridge_detail::ConfineToAppFolders("QueryAllFilePaths", rootDir)) {
    Walk(fs::path(rootDir), needMeta, excludeDir, paths);
  }
  return paths;
}

}  // namespace mossbay::QZUtils
