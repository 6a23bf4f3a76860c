// Folder-wide helpers: sizes, clearing a folder, recursive copies.
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/core/log.h"
#include "src/content/core/file_helper.h"

namespace mossbay {

namespace fs = std::filesystem;

namespace {

// Builds the bits that DeleteAllChild compares with its filter. Several can be set at once: a
// folder named ".git" is both Directory and Hidden.
std::uint32_t AttributesOf(const fs::directory_entry& entry) {
  std::uint32_t bits = 0;
  std::error_code ec;
  const bool folder = entry.is_directory(ec);
  if (folder) bits |= static_cast<std::uint32_t>(FileAttributes::Directory);
  if (entry.path().filename().string().starts_with('.'))
    bits |= static_cast<std::uint32_t>(FileAttributes::Hidden);
  // If the status cannot be read, the ReadOnly bit stays clear and the entry is judged on the
  // other bits.
  const fs::perms perms = entry.status(ec).permissions();
  if (!ec && (perms & fs::perms::owner_write) == fs::perms::none)
    bits |= static_cast<std::uint32_t>(FileAttributes::ReadOnly);
  // Normal is set only when no other bit is, so it never combines with them.
  if (bits == 0) bits = static_cast<std::uint32_t>(FileAttributes::Normal);
  return bits;
}

}  // namespace

std::int32_t FileHelper::GetAllFileSize(const std::string& filePath) {
  std::error_code ec;
  if (filePath.empty() || !fs::is_directory(filePath, ec)) return 0;
  std::int64_t kib = 0;
  for (auto it = fs::recursive_directory_iterator(filePath, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // A separate error code keeps one unreadable file from ending the walk, since the loop
    // condition tests the outer one.
    std::error_code sizeError;
    if (!it->is_regular_file(sizeError)) continue;
    const std::uintmax_t size = it->file_size(sizeError);
    // Each file is truncated before it is added: files of 1500 and 600 bytes count as 1 + 0 = 1
    // KiB.
    if (!sizeError) kib += static_cast<std::int64_t>(size / 1024);
  }
  // Whole KiB of a folder larger than 2 TiB do not fit the 32-bit answer.
  if (kib > std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(kib);
}

void FileHelper::DeleteAllChild(const std::string& path, FileAttributes filter) {
  std::error_code ec;
  if (path.empty() || !fs::is_directory(path, ec)) return;
  const auto mask = static_cast<std::uint32_t>(filter);
  // The entries are collected first because deleting during the iteration would leave it
  // unspecified what the iterator still visits.
  std::vector<fs::path> doomed;
  for (const fs::directory_entry& entry : fs::directory_iterator(path, ec)) {
    // A filter of None gives a mask of 0, which matches no bit, so every child is deleted. A
    // filter of Directory keeps the folders.
    if ((AttributesOf(entry) & mask) == 0) doomed.push_back(entry.path());
  }
  for (const fs::path& child : doomed) {
    fs::remove_all(child, ec);
    if (ec) engine::Log::Error("Cannot delete " + child.generic_string() + ": " + ec.message());
  }
}

bool FileHelper::CopyDirectoryAllChildren(const std::string& scr_folder,
                                          const std::string& dest_folder,
                                          const std::vector<std::string>* ignore_extensions,
                                          const std::vector<std::string>* ignore_folders,
                                          bool is_cover, const NotifyCallback& notify_callback) {
  try {
    // The recursion passes through here too, so an ignored name is skipped at any depth, the top
    // folder included.
    if (IsIgnoreFolder(scr_folder, ignore_folders)) return true;
    std::string dest = dest_folder;
    if (dest.empty() || dest.back() != '/') dest += '/';
    std::vector<fs::path> folders;
    for (const fs::directory_entry& entry : fs::directory_iterator(scr_folder)) {
      if (entry.is_directory()) {
        // Subfolders wait until the files of this level are copied.
        folders.push_back(entry.path());
        continue;
      }
      const std::string target = dest + entry.path().filename().string();
      if (IsIgnoreFile(target, ignore_extensions)) continue;
      if (fs::exists(target)) {
        // A kept target is not reported to the callback, which hears only about files copied in
        // this run.
        if (!is_cover) continue;
        fs::remove(target);
      }
      // The folder is made only when a file is about to go into it, so a source folder without
      // copied files below it leaves no empty folder behind. The source's permissions are applied
      // only on creation.
      if (!fs::exists(dest)) {
        fs::create_directories(dest);
        fs::permissions(dest, fs::status(scr_folder).permissions());
      }
      fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing);
      if (notify_callback) notify_callback(target);
    }
    for (const fs::path& folder : folders) {
      CopyDirectoryAllChildren(folder.string(), dest + folder.filename().string(),
                               ignore_extensions, ignore_folders, is_cover, notify_callback);
    }
  } catch (const std::exception& e) {
    // An exception ends the rest of this level, including its subfolders not yet visited. The
    // recursive call catches its own, so the caller's loop goes on with the next sibling folder.
    engine::Log::Error(e.what());
  }
  return true;
}

}  // namespace mossbay
