/*
 * Finds a picture already on disk from its URL, reads the whole file and decodes it into a
 * texture. GetPicassoTexture builds the path with GetPicassoKey, which keeps computed keys in a
 * shared map so that a repeated URL skips the hash. A missing or undecodable file gives a log line
 * and null, and nothing is downloaded or written here.
 */
#include "src/panels/promotion/native_cached_file.h"

#include <fstream>
#include <iterator>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/storage/folders.h"
#include "src/foundation/core/text_case.h"
#include "src/foundation/crypt/crypt_utils.h"

namespace mossbay {

std::filesystem::path NativeCachedFile::PICASSO_ROOT() {
  return engine::Folders::TemporaryCache() / "cache" / "picasso-cache";
}

std::map<std::string, std::string>& NativeCachedFile::mCachedKey() {
  return engine::StaticReset::Hold([] { return std::map<std::string, std::string>{}; });
}

std::string NativeCachedFile::GetPicassoKey(const std::string& url) {
  auto& keys = mCachedKey();
  auto it = keys.find(url);
  if (it != keys.end()) return it->second;
  std::string key = AsciiLower(CryptUtils::Md5(url));
  keys.emplace(url, key);
  return key;
}

std::shared_ptr<engine::Texture> NativeCachedFile::GetPicassoTexture(const std::string& url) {
  if (url.empty()) return nullptr;
  const std::filesystem::path file = PICASSO_ROOT() / (GetPicassoKey(url) + ".1");
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    engine::Log::Info("File not in picasso cache: " + url);
    return nullptr;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  auto texture = engine::Texture::Decode(bytes, &error);
  if (!texture) {
    engine::Log::Warning("Picasso cache file unreadable: " + url + " (" + error + ")");
    return nullptr;
  }
  // The instance id gives the texture a non-empty name; IconScript passes over icons whose name is
  // empty.
  texture->SetName(std::to_string(texture->GetInstanceId()));
  return texture;
}

}  // namespace mossbay
