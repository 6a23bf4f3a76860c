/*
 * Opens a package file, checks its header and table, and then reads single entries on demand. Open
 * goes from the fixed header to the table length, the table text and the two entry lists, testing
 * each size against the file before relying on it. What it learns, the start of the data and the
 * checked entries, is what Read later uses to turn an entry's offset into a file position.
 * Failures come back as text for the caller to log.
 */
#include "engine/assets/package_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/assets/package.h"

namespace engine::package_detail {
namespace {

using nlohmann::json;

// Accepts only whole numbers that are not negative: the parser stores -1 as signed and 1.0 as
// floating point, and both are refused.
bool ReadCount(const json& e, const char* key, std::uint64_t* out) {
  auto it = e.find(key);
  if (it == e.end() || !it->is_number_unsigned()) return false;
  *out = it->get<std::uint64_t>();
  return true;
}

// One list of the table; false with `why` set on the first bad entry.
bool ReadEntries(const json& doc, const char* key, bool scenes, std::uint64_t dataSize,
                 std::vector<TableEntry>* out, std::string* why) {
  auto list = doc.find(key);
  // A missing list counts as an empty one, so a package may leave out its assets or its scenes.
  if (list == doc.end()) return true;
  if (!list->is_array()) {
    *why = std::string("\"") + key + "\" is not a list";
    return false;
  }
  std::set<std::string> seen;
  for (const json& e : *list) {
    // Each earlier entry was either stored or ended the function, so the size of `out` is the
    // index of this one, counted from 0.
    const std::string where = std::string(key) + "[" + std::to_string(out->size()) + "]";
    TableEntry entry;
    if (!e.is_object() || !e.contains("path") || !e["path"].is_string() ||
        e["path"].get<std::string>().empty()) {
      *why = where + " has no path";
      return false;
    }
    entry.path = LowerCase(e["path"].get<std::string>());
    if (scenes) {
      if (!e.contains("name") || !e["name"].is_string() || e["name"].get<std::string>().empty()) {
        *why = where + " has no level name";
        return false;
      }
      entry.levelName = e["name"].get<std::string>();
    }
    if (!ReadCount(e, "offset", &entry.offset) || !ReadCount(e, "size", &entry.size)) {
      *why = where + " needs a whole \"offset\" and \"size\"";
      return false;
    }
    if (entry.size > Package::kMaxAssetBytes) {
      *why = where + " is larger than the bound of an asset";
      return false;
    }
    // Written as a subtraction because offset + size could wrap around; the first test keeps the
    // subtraction from wrapping. With 100 bytes of data, offset 90 and size 20 fail, since 20 is
    // more than the 10 left.
    if (entry.offset > dataSize || entry.size > dataSize - entry.offset) {
      *why = where + " lies outside the file";
      return false;
    }
    // Scenes are unique by level name and assets by lowered path, so "A.png" and "a.png" count as
    // the same asset.
    if (!seen.insert(scenes ? entry.levelName : entry.path).second) {
      *why = where + " is listed twice";
      return false;
    }
    out->push_back(std::move(entry));
  }
  return true;
}

// The bytes 0, 1, 0, 0 give 256 on any machine. Each byte is widened before its shift, so a high
// last byte does not reach a sign bit.
std::uint32_t LittleEndian32(const unsigned char* b) {
  return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
         static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

}  // namespace

// Changes ASCII letters only, whatever the locale, and leaves the bytes of other UTF-8 characters
// as they are.
std::string LowerCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::shared_ptr<PackageFile> PackageFile::Open(const std::filesystem::path& file,
                                               std::string* error) {
  const std::string shown = "Package \"" + file.string() + "\": ";
  auto fail = [&](const std::string& why) -> std::shared_ptr<PackageFile> {
    if (error) *error = shown + why;
    return nullptr;
  };
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(std::string("cannot open: ") + std::strerror(errno));
  // From here the object owns the descriptor, so each failing return below closes it through the
  // destructor.
  std::shared_ptr<PackageFile> pkg(new PackageFile(file, fd));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return fail("not a regular file");
  const auto fileSize = static_cast<std::uint64_t>(st.st_size);

  std::string header;
  if (fileSize < kPackageHeaderBytes || !pkg->ReadAt(0, kPackageHeaderBytes, &header))
    return fail("truncated header");
  if (std::memcmp(header.data(), kPackageMagic, sizeof kPackageMagic) != 0)
    return fail("not a package (bad magic)");
  const std::uint32_t tableBytes =
      LittleEndian32(reinterpret_cast<const unsigned char*>(header.data()) + 8);
  // Checked before the table is read, since the length comes from the file and decides how much
  // memory is allocated.
  if (tableBytes > Package::kMaxTableBytes)
    return fail("table of " + std::to_string(tableBytes) + " bytes is over the bound");
  if (tableBytes > fileSize - kPackageHeaderBytes) return fail("truncated table");
  std::string tableText;
  if (!pkg->ReadAt(kPackageHeaderBytes, tableBytes, &tableText)) return fail("truncated table");
  // A 112-byte file with a 12-byte header and an 80-byte table has its data at 92 and 20 bytes of
  // it. Entry offsets count from there.
  pkg->dataStart_ = kPackageHeaderBytes + tableBytes;
  pkg->dataSize_ = fileSize - pkg->dataStart_;

  json doc = json::parse(tableText, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return fail("malformed table");
  if (!doc.contains("name") || !doc["name"].is_string() || doc["name"].get<std::string>().empty())
    return fail("the table has no package name");
  pkg->table_.name = doc["name"].get<std::string>();
  std::string why;
  if (!ReadEntries(doc, "assets", false, pkg->dataSize_, &pkg->table_.assets, &why) ||
      !ReadEntries(doc, "scenes", true, pkg->dataSize_, &pkg->table_.scenes, &why))
    return fail("malformed table: " + why);
  return pkg;
}

PackageFile::~PackageFile() {
  if (fd_ >= 0) ::close(fd_);
}

// Fills `out` completely or returns false. pread takes its own position and leaves the
// descriptor's alone, so worker threads and the main thread can read through one descriptor at the
// same time.
bool PackageFile::ReadAt(std::uint64_t offset, std::size_t size, std::string* out) const {
  out->resize(size);
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::pread(fd_, out->data() + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    // Zero means the end of the file came before all bytes were read, as when it was shortened
    // after Open.
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::optional<std::string> PackageFile::Read(const TableEntry& entry, std::string* error) const {
  std::string bytes;
  // The table was checked against the file's size when it was opened.
  if (!ReadAt(dataStart_ + entry.offset, static_cast<std::size_t>(entry.size), &bytes)) {
    if (error)
      *error = "Package \"" + file_.string() + "\": cannot read \"" + entry.path + "\" (truncated)";
    return std::nullopt;
  }
  return bytes;
}

}  // namespace engine::package_detail
