/*
 * Implements the single-file operations and the path text helpers. The write functions all end in
 * one helper that clamps the length and replaces the file atomically; they differ in whether the
 * parent folder is created first. File-system calls use the error_code overloads, so failures come
 * back as false or 0, in several cases with a log line, rather than as exceptions from those
 * calls.
 */
#include "src/content/core/file_helper.h"

#include <algorithm>
#include <filesystem>
#include <span>
#include <system_error>

#include "engine/core/log.h"
#include "engine/storage/checked_path.h"
#include "engine/storage/file_io.h"

namespace mossbay {

namespace fs = std::filesystem;

namespace {

bool EnsureParentFolder(const fs::path& file) {
  const fs::path folder = file.parent_path();
  // A bare name such as "a.txt" has no parent part, so there is nothing to create.
  if (folder.empty()) return true;
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    engine::Log::Error("Cannot create folder " + folder.generic_string() + ": " + ec.message());
    return false;
  }
  return true;
}

// The length is clamped at both ends: 10 bytes with length 25 write 10, and a length of -1 writes
// an empty file. The folder must already exist.
bool WriteWhole(const std::string& path, std::string_view bytes, std::int64_t length) {
  if (path.empty()) {
    engine::Log::Error("Cannot write a file without a name");
    return false;
  }
  // A length beyond the bytes given would read past them; write what there is.
  const std::size_t count =
      length <= 0 ? 0 : std::min(bytes.size(), static_cast<std::size_t>(length));
  std::string error;
  if (!engine::WriteFileAtomic(fs::path(path), bytes.substr(0, count), &error)) {
    engine::Log::Error("Cannot write " + path + ": " + error);
    return false;
  }
  return true;
}

}  // namespace

bool FileHelper::CopyFile(const std::string& src, const std::string& dest, bool overwrite) {
  std::error_code ec;
  if (src.empty() || !fs::is_regular_file(src, ec)) return false;
  if (!EnsureParentFolder(dest)) return false;
  // With none, copy_file reports an existing destination as an error, so refusing to overwrite is
  // logged and returns false like any other failed copy.
  const auto options = overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none;
  fs::copy_file(src, dest, options, ec);
  if (ec) {
    engine::Log::Error("Cannot copy " + src + " to " + dest + ": " + ec.message());
    return false;
  }
  return true;
}

bool FileHelper::WriteBytesToFile(const std::string& path, std::string_view bytes,
                                  std::int64_t length) {
  // An empty path skips the folder step and goes on to WriteWhole, which logs it and returns
  // false.
  if (!path.empty() && !EnsureParentFolder(path)) return false;
  return WriteWhole(path, bytes, length);
}

bool FileHelper::WriteTextToFile(const std::string& path, std::string_view text) {
  return WriteBytesToFile(path, text, static_cast<std::int64_t>(text.size()));
}

bool FileHelper::CreateAssetbundleFile(const std::string& path, std::string_view bytes,
                                       std::int64_t length) {
  return WriteWhole(path, bytes, length);
}

std::int64_t FileHelper::GetFileSize(const std::string& file_path) {
  std::error_code ec;
  if (file_path.empty() || !fs::is_regular_file(file_path, ec)) return 0;
  const std::uintmax_t size = fs::file_size(file_path, ec);
  return ec ? 0 : static_cast<std::int64_t>(size);
}

void FileHelper::DeleteFile(const std::string& path, const std::string& name) {
  // A folder needs its own trailing slash: "a/b" and "c" name the file "a/bc".
  const std::string file = path + name;
  if (file.empty()) return;
  std::error_code ec;
  if (fs::is_regular_file(file, ec)) fs::remove(file, ec);
  if (ec) engine::Log::Error("Cannot delete " + file + ": " + ec.message());
}

bool FileHelper::DeleteFiles(const std::string& path, const std::string& filesName) {
  std::error_code ec;
  if (path.empty() || !fs::is_directory(path, ec)) return false;
  // The name is checked before anything is touched, and a refused join leaves with its reason
  // logged.
  engine::CheckedPath file = engine::CheckedJoin(path, filesName);
  if (!file) {
    engine::Log::Error("Refused to delete " + filesName + ": " + file.reason());
    return false;
  }
  if (!fs::is_regular_file(file.path, ec)) return false;
  // The remove call returns false if the file vanished after the check above, so true means this
  // call deleted it.
  return fs::remove(file.path, ec) && !ec;
}

bool FileHelper::IsIgnoreFile(const std::string& file_name,
                              const std::vector<std::string>* ignore_extensions) {
  if (!ignore_extensions) return false;
  // Only the last extension counts, so "a.tar.gz" is looked up as ".gz". The comparison is
  // case-sensitive.
  const std::string extension = fs::path(file_name).extension().string();
  return std::find(ignore_extensions->begin(), ignore_extensions->end(), extension) !=
         ignore_extensions->end();
}

bool FileHelper::IsIgnoreFolder(const std::string& full_name,
                                const std::vector<std::string>* ignore_folders) {
  if (!ignore_folders) return false;
  // Trailing slashes go first, otherwise the last component would be empty: "a/b//" is looked up
  // as "b".
  std::string_view name = full_name;
  while (!name.empty() && name.back() == '/') name.remove_suffix(1);
  const std::size_t slash = name.rfind('/');
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  return std::find(ignore_folders->begin(), ignore_folders->end(), name) != ignore_folders->end();
}

std::string FileHelper::GetPathWithoutExtension(std::string_view full_name) {
  // The search does not stop at a slash, so "dir.v2/file" becomes "dir".
  const std::size_t dot = full_name.rfind('.');
  if (dot == std::string_view::npos) return std::string(full_name);
  return std::string(full_name.substr(0, dot));
}

std::string FileHelper::AbsoluteToRelativePath(std::string_view root_path,
                                               std::string_view absolute_path) {
  std::string path(absolute_path);
  std::replace(path.begin(), path.end(), '\\', '/');
  const std::size_t at = root_path.empty() ? std::string::npos : path.rfind(root_path);
  if (at == std::string::npos) return path;
  std::size_t start = at + root_path.size();
  if (start < path.size() && path[start] == '/') ++start;
  return path.substr(start);
}

}  // namespace mossbay
