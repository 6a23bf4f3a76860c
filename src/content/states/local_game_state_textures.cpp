// The store's pictures as textures. Advert pictures smaller than 64 pixels either way are what
// a broken download decodes to; their files go, so the next advert routine fetches them again.
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"
#include "src/content/states/game_path.h"
#include "src/content/states/local_game_state_info.h"
#include "src/content/states/picture_file.h"

namespace mossbay {

namespace {

// Both sides must reach this: 64 x 64 is kept, 63 x 200 counts as broken.
constexpr int kMinAdPicSide = 64;

// An empty path, the answer for a refused name, counts as not existing. A failed query does too,
// since the error-code overload returns false instead of throwing.
bool FileExists(const std::filesystem::path& file) {
  std::error_code ec;
  return !file.empty() && std::filesystem::is_regular_file(file, ec);
}

// The advert picture in `file` (which exists), or null after deleting a broken one.
std::shared_ptr<engine::Texture> LoadAdPic(const std::filesystem::path& file) {
  std::shared_ptr<engine::Texture> texture = PictureFile::Load(file);
  // A null texture fails this test as well, so a file that cannot be decoded is deleted just like
  // one that is too small.
  if (texture && texture->width() >= kMinAdPicSide && texture->height() >= kMinAdPicSide) {
    return texture;
  }
  std::error_code ec;
  // With the error code a failed removal does not throw, and the picture is skipped either way.
  std::filesystem::remove(file, ec);
  engine::Log::Warning("Deleted broken advert picture " + file.string());
  return nullptr;
}

}  // namespace

// Banners have no size rule and are not deleted: a small one is returned as it loads, and one that
// fails to load stays on disk.
std::shared_ptr<engine::Texture> LocalGameStateInfo::GetBannerTexture(
    const std::string& gameName) const {
  auto it = mLocalBannerInfoDic.find(gameName);
  if (it == mLocalBannerInfoDic.end() || it->second.filename.empty()) return nullptr;
  const std::filesystem::path file = GamePath::BannerFile(gameName, it->second.filename);
  if (!FileExists(file)) return nullptr;
  return PictureFile::Load(file);
}

std::optional<std::vector<std::shared_ptr<engine::Texture>>> LocalGameStateInfo::GetAdPicTexture(
    const std::string& gameName, const std::string& subType) const {
  std::shared_ptr<GameStateInfo> info = GetGameStateInfo(gameName);
  if (!info) return std::vector<std::shared_ptr<engine::Texture>>{};
  bool grouped = false;
  std::vector<std::shared_ptr<engine::Texture>> textures;
  for (const AdPicInfo& pic : info->adPic) {
    if (pic.subtype != subType) continue;
    // Set before the file checks, so the result tells "no such subtype" from "nothing usable". If
    // a game lists two pictures of the subtype, one without a filename and one measuring 32 x 32,
    // the answer is an empty list, not nullopt.
    grouped = true;
    if (pic.filename.empty()) continue;
    const std::filesystem::path file = GamePath::AdPicFile(gameName, pic.filename);
    if (!FileExists(file)) continue;
    // The record keeps its filename after a broken file is deleted, so until the file is fetched
    // again later calls stop at the existence check above.
    if (std::shared_ptr<engine::Texture> texture = LoadAdPic(file)) textures.push_back(texture);
  }
  if (!grouped) return std::nullopt;
  return textures;
}

std::shared_ptr<engine::Texture> LocalGameStateInfo::GetAdPicTexture(const std::string& gameName,
                                                                     std::int32_t sortNo) const {
  std::shared_ptr<GameStateInfo> info = GetGameStateInfo(gameName);
  // sortNo is a zero-based position in adPic: with three pictures 0 to 2 are valid, and -1 or 3
  // gives null. The sign is tested before the cast, which would turn a negative number into a huge
  // one.
  if (!info || sortNo < 0 || static_cast<std::size_t>(sortNo) >= info->adPic.size()) {
    return nullptr;
  }
  const AdPicInfo& pic = info->adPic[static_cast<std::size_t>(sortNo)];
  if (pic.filename.empty()) return nullptr;
  const std::filesystem::path file = GamePath::AdPicFile(gameName, pic.filename);
  if (!FileExists(file)) return nullptr;
  return LoadAdPic(file);
}

}  // namespace mossbay
