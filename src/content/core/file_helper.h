// File operations of the content pipeline: copying out of the shipped assets, whole-file
// writes, sizes, deletes and folder copies. Paths are joined with "/". Main thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/routine.h"

namespace mossbay {

// The file-system attributes DeleteAllChild filters on, as bits.
enum class FileAttributes : std::uint32_t {
  None = 0,
  ReadOnly = 1,  // no owner write permission
  Hidden = 2,    // the name starts with "."
  Directory = 16,
  Normal = 128,  // a plain file with none of the above
};

class FileHelper {
 public:
  using NotifyCallback = std::function<void(const std::string& target)>;

  // Copies one file out of the shipped assets. `src` without "///" becomes "file:///" + src;
  // a source holding "://" is read with an engine web request, else directly. Failures are
  // logged and leave `dest` unwritten; the routine always ends normally, one frame after.
  static engine::Routine CopyStreamingAssetsToFile(std::string src, std::string dest);
  // The same, blocking the calling thread until the request is done.
  static void SyncCopyStreamingAssetsToFile(const std::string& src, const std::string& dest);
  // The local file a shipped-assets source names, read as CopyStreamingAssetsToFile reads it;
  // none for an address that only a web request reads.
  static std::optional<std::filesystem::path> LocalSourceFile(const std::string& src);
  // Copies the local file `from` to `dest` as CopyStreamingAssetsToFile does; false with the
  // reason. Any thread.
  static bool CopyLocalSourceFile(const std::filesystem::path& from, const std::string& dest,
                                  std::string* error);

  // False when `src` is missing or the copy fails; creates the folder of `dest`; an existing
  // `dest` is replaced only when `overwrite`.
  static bool CopyFile(const std::string& src, const std::string& dest, bool overwrite);

  // Creates the folder of `path`, then replaces the file atomically with the first `length`
  // bytes of `bytes` (an empty file when `length` is 0). False (logged) when it cannot.
  static bool WriteBytesToFile(const std::string& path, std::string_view bytes,
                               std::int64_t length);
  static bool WriteTextToFile(const std::string& path, std::string_view text);
  // As WriteBytesToFile, but the folder must exist.
  static bool CreateAssetbundleFile(const std::string& path, std::string_view bytes,
                                    std::int64_t length);

  // Length in bytes; 0 when missing.
  static std::int64_t GetFileSize(const std::string& file_path);
  // Sum of whole KiB (length / 1024, truncated) of every file below the folder; 0 when missing.
  static std::int32_t GetAllFileSize(const std::string& filePath);

  // Deletes the file `path` + `name` (joined as given, without a separator).
  static void DeleteFile(const std::string& path, const std::string& name);
  // Deletes `filesName` inside the folder `path` (checked join with "/"): true when it was
  // there and is gone; false otherwise, for a refused name and on any error.
  static bool DeleteFiles(const std::string& path, const std::string& filesName);
  // Deletes each file and sub-folder directly in `path` whose attributes share no bit with
  // `filter`.
  static void DeleteAllChild(const std::string& path, FileAttributes filter);

  // True when the list is given and holds the file's extension (with its dot).
  static bool IsIgnoreFile(const std::string& file_name,
                           const std::vector<std::string>* ignore_extensions);
  // True when the list is given and holds the last component of `full_name`.
  static bool IsIgnoreFolder(const std::string& full_name,
                             const std::vector<std::string>* ignore_folders);
  // Recursive copy of `scr_folder` into `dest_folder`; existing targets are kept unless
  // `is_cover`. Errors are logged; always true.
  static bool CopyDirectoryAllChildren(const std::string& scr_folder,
                                       const std::string& dest_folder,
                                       const std::vector<std::string>* ignore_extensions,
                                       const std::vector<std::string>* ignore_folders,
                                       bool is_cover, const NotifyCallback& notify_callback);

  // `full_name` cut before its last "." (anywhere in the text); unchanged without one.
  static std::string GetPathWithoutExtension(std::string_view full_name);
  // With "\\" turned to "/": the text after the last `root_path` and one "/" after it; the
  // normalised path when `root_path` does not occur.
  static std::string AbsoluteToRelativePath(std::string_view root_path,
                                            std::string_view absolute_path);

 private:
  FileHelper() = delete;
};

}  // namespace mossbay
