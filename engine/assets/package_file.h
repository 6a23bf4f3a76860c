// Private to engine/assets: one open package file, its checked table of contents and bounded
// reads of its asset bytes. Holds the file descriptor, so a file renamed over it meanwhile
// does not change what is read. Reads are safe from any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::package_detail {

struct TableEntry {
  std::string path;       // lower-case
  std::string levelName;  // scenes only
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
};

struct PackageTable {
  std::string name;
  std::vector<TableEntry> assets;  // in table order
  std::vector<TableEntry> scenes;
};

class PackageFile {
 public:
  // Opens and checks the file; null with `error` set (naming the file) when it is missing,
  // truncated, malformed or out of bounds.
  static std::shared_ptr<PackageFile> Open(const std::filesystem::path& file, std::string* error);
  ~PackageFile();
  PackageFile(const PackageFile&) = delete;
  PackageFile& operator=(const PackageFile&) = delete;

  const std::filesystem::path& file() const { return file_; }
  const PackageTable& table() const { return table_; }
  // The bytes of one entry; none with `error` set when the file cannot give them.
  std::optional<std::string> Read(const TableEntry& entry, std::string* error) const;

 private:
  PackageFile(std::filesystem::path file, int fd) : file_(std::move(file)), fd_(fd) {}
  bool ReadAt(std::uint64_t offset, std::size_t size, std::string* out) const;

  std::filesystem::path file_;
  int fd_ = -1;
  std::uint64_t dataStart_ = 0;  // first byte after the table
  std::uint64_t dataSize_ = 0;
  PackageTable table_;
};

// The 8-byte magic that starts every package file.
inline constexpr char kPackageMagic[8] = {'M', 'B', 'P', 'K', 'G', '\0', '\0', '\1'};
inline constexpr std::size_t kPackageHeaderBytes = 12;  // magic and the table's length

std::string LowerCase(std::string_view s);

}  // namespace engine::package_detail
