// The local game state store: every catalogue game's state and the banner pictures on disk,
// kept across runs in "localgamestateinfo.json" in the persistent-data folder. One store per
// run, read from the file on first use; only Save writes the file. Main thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/texture.h"
#include "engine/core/routine.h"
#include "src/content/catalogue/summary_model.h"
#include "src/content/states/game_state_info.h"
#include "src/foundation/core/event.h"

namespace mossbay {

// The main app's state, kept for the scripts; nothing here reads or writes it.
struct MainAppStateInfo {
  std::string minVersion;
  std::int64_t version = 0;
};

class LocalGameStateInfo : public std::enable_shared_from_this<LocalGameStateInfo> {
 public:
  // Records by game name; every value is non-null.
  std::map<std::string, std::shared_ptr<GameStateInfo>> mLocalGameStateInfo;
  // Banner pictures on disk, by the banner's app.
  std::map<std::string, BannerInfo> mLocalBannerInfoDic;
  // Shared, as scripts hold it; null when none is stored.
  std::shared_ptr<MainAppStateInfo> mLocalMainAppStateInfo;

  // A banner record changed.
  Event<BannerInfo> OnBannerDownloadCallback;

  // The loaded store: Load() when none is loaded yet.
  static std::shared_ptr<LocalGameStateInfo> Instance();
  // The loaded store, reading the file on first use. A missing file gives an empty store; so
  // does a file that cannot be read or parsed, which is first moved aside to
  // localGameStateInfoFileName() + ".damaged" so the next Save cannot destroy it.
  static std::shared_ptr<LocalGameStateInfo> Load();
  // The persistent-data folder joined with "localgamestateinfo.json".
  static std::string localGameStateInfoFileName();

  // Writes the whole store over the file, atomically; false (logged) when it could not.
  bool Save() const;

  // A new list of the game names, in name order.
  std::vector<std::string> GetGameList() const;
  // The record, or null.
  std::shared_ptr<GameStateInfo> GetGameStateInfo(const std::string& gamename) const;
  std::optional<BannerInfo> GetBannerInfo(const std::string& gamename) const;

  // The game's banner picture as a new texture; null without a record or a file.
  std::shared_ptr<engine::Texture> GetBannerTexture(const std::string& gameName) const;
  // The game's advert pictures of `subType`, in list order: an empty list when the game has no
  // state, none when it has no picture of that subtype. A picture narrower or lower than 64
  // pixels, or one that does not load, counts as broken: its file is deleted and it is skipped.
  std::optional<std::vector<std::shared_ptr<engine::Texture>>> GetAdPicTexture(
      const std::string& gameName, const std::string& subType) const;
  // The advert picture at `sortNo`, under the same rule; null when there is none.
  std::shared_ptr<engine::Texture> GetAdPicTexture(const std::string& gameName,
                                                   std::int32_t sortNo) const;

  // A routine that waits for the installed summary, fetches its banners that are newer or
  // missing on disk, then saves the store. Start it on a host.
  engine::Routine DownloadBanner();

  // The file's JSON object, and reading one (missing or odd members keep their defaults).
  nlohmann::ordered_json ToJson() const;
  void ReadJson(const nlohmann::ordered_json& j);

 private:
  engine::Routine BannerRoutine(std::shared_ptr<LocalGameStateInfo> keepAlive);
};

}  // namespace mossbay
