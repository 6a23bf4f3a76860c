/*
 * Writes a game's files into its version folder on the content server. Prepare makes the folder
 * and remembers it; Target then places each name below it for Compress and Copy. An empty
 * `folder_` means no server copy is wanted: Compress still works and only measures, while Copy has
 * no such branch and needs a successful Prepare first.
 */
#include "tools/packer/server_layout.h"

#include <system_error>

#include "engine/storage/checked_path.h"
#include "src/foundation/crypt/crypt_utils.h"

namespace mossbay::packer {

namespace fs = std::filesystem;

bool ServerLayout::Prepare(const fs::path& root, const std::string& game, std::uint32_t version,
                           std::string* error) {
  const std::string versionText = std::to_string(version);
  // Game "Game001" at version 12 gives <root>/game/Game001/12/AssetBundle, with the game's case
  // kept.
  engine::CheckedPath folder =
      engine::CheckedJoinAll(root, {"game", game, versionText, "AssetBundle"});
  if (!folder) {
    *error = std::string("server folder refused: ") + folder.reason();
    return false;
  }
  std::error_code ec;
  fs::create_directories(folder.path, ec);
  if (ec) {
    *error = "cannot create " + folder.path.string() + ": " + ec.message();
    return false;
  }
  folder_ = folder.path;
  return true;
}

// Names may hold folders, so the parent is created too: "game001/ui.7z" needs "game001" below the
// version folder before it can be written.
bool ServerLayout::Target(const std::string& name, fs::path* out, std::string* error) {
  engine::CheckedPath target = engine::CheckedJoin(folder_, name);
  if (!target) {
    *error = name + " refused on the server: " + target.reason();
    return false;
  }
  std::error_code ec;
  fs::create_directories(target.path.parent_path(), ec);
  *out = target.path;
  return true;
}

bool ServerLayout::Compress(const fs::path& file, const std::string& name, const fs::path& scratch,
                            std::int64_t* size, std::string* error) {
  fs::path target;
  const bool keep = !folder_.empty();
  if (keep) {
    if (!Target(name + ".7z", &target, error)) return false;
  } else {
    // The name is fixed, so measuring calls that share a scratch folder must not overlap.
    target = scratch / ".packer-size.7z";
  }
  if (CryptUtils::CompressFileLZMA(file, target) != CryptStatus::Ok) {
    *error = "cannot compress " + file.string();
    return false;
  }
  std::error_code ec;
  *size = static_cast<std::int64_t>(fs::file_size(target, ec));
  // The size has to be read before this, since the measuring file goes away here.
  if (!keep) fs::remove(target, ec);
  return true;
}

bool ServerLayout::Copy(const fs::path& file, const std::string& name, std::string* error) {
  fs::path target;
  if (!Target(name, &target, error)) return false;
  std::error_code ec;
  fs::copy_file(file, target, fs::copy_options::overwrite_existing, ec);
  if (ec) {
    *error = "cannot copy " + file.string() + " to the server: " + ec.message();
    return false;
  }
  return true;
}

}  // namespace mossbay::packer
