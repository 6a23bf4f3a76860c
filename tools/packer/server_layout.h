// The content server's copy of one game: <root>/game/<Game>/<version>/AssetBundle/, holding the
// configuration files, the plain packages and the ".7z" form of the compressed ones.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace mossbay::packer {

class ServerLayout {
 public:
  // Creates the version folder. False with `error` set when the game name is refused.
  bool Prepare(const std::filesystem::path& root, const std::string& game, std::uint32_t version,
               std::string* error);
  // LZMA-compresses `file` into <folder>/<name>.7z and answers its size. Without a prepared
  // folder the copy goes to a temporary file in `scratch`, which is removed: the size is still
  // needed for ResourcesManifest.cfg.
  bool Compress(const std::filesystem::path& file, const std::string& name,
                const std::filesystem::path& scratch, std::int64_t* size, std::string* error);
  // Copies `file` to <folder>/<name>.
  bool Copy(const std::filesystem::path& file, const std::string& name, std::string* error);

 private:
  bool Target(const std::string& name, std::filesystem::path* out, std::string* error);
  std::filesystem::path folder_;
};

}  // namespace mossbay::packer
