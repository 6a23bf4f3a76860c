// Where the catalogue pictures of a game live: folders under the temporary cache, which the
// system may empty between runs. Game and file names come from the server, so every folder and
// file here is made by the checked join; a refused name answers an empty path (logged).
#pragma once

#include <filesystem>
#include <string>

namespace mossbay {

class GamePath {
 public:
  // cache + "/" + gameName + "/icon/"; "" when the name is refused.
  static std::string GetIconFolder(const std::string& gameName);
  // cache + "/" + gameName + "/banner/"; "" when the name is refused.
  static std::string GetBannerFolder(const std::string& gameName);
  // cache + "/" + gameName + "/imgs/"; "" when the name is refused.
  static std::string GetAdPicFolder(const std::string& gameName);

  // One picture file in those folders; empty when either name is refused (logged).
  static std::filesystem::path IconFile(const std::string& gameName, const std::string& fileName);
  static std::filesystem::path BannerFile(const std::string& gameName, const std::string& fileName);
  static std::filesystem::path AdPicFile(const std::string& gameName, const std::string& fileName);

 private:
  GamePath() = delete;
};

}  // namespace mossbay
