// Reads pictures from the Android picture loader's disk cache: the file of a URL is named by
// the lower-case MD5 of the URL with ".1" after it.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/assets/texture.h"

namespace mossbay {

class NativeCachedFile {
 public:
  // The temporary-cache folder + "/cache/picasso-cache/".
  static std::filesystem::path PICASSO_ROOT();
  // The cached picture of `url`; null for an empty URL or a missing or undecodable file.
  static std::shared_ptr<engine::Texture> GetPicassoTexture(const std::string& url);
  // The cache key of `url`, remembered per URL.
  static std::string GetPicassoKey(const std::string& url);

 private:
  NativeCachedFile() = delete;
  static std::map<std::string, std::string>& mCachedKey();
};

}  // namespace mossbay
