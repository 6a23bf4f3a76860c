// One mini-game's local state: install state and version as the scripts set them, and which
// icon and advert pictures are on disk, with their change events.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/texture.h"
#include "engine/core/routine.h"
#include "src/content/catalogue/summary_model.h"
#include "src/foundation/core/event.h"

namespace mossbay {

// Stored as int32.
enum class GameState : std::int32_t { NotInstall = 0, CanUpdate = 1, Latest = 2 };

// Held by shared pointer (the store keeps its records that way), so that a running picture
// routine keeps its record alive. Main thread.
class GameStateInfo : public std::enable_shared_from_this<GameStateInfo> {
 public:
  std::string gameName;  // also the game's picture folder name
  std::int32_t gameState = static_cast<std::int32_t>(GameState::NotInstall);
  bool isNewGame = false;
  std::string showName;  // empty: none (written as null)
  std::int64_t version = 0;
  IconInfo iconInfo;
  std::vector<AdPicInfo> adPic;  // by position

  // An advert picture record changed: the record and its position.
  Event<AdPicInfo, std::int32_t> OnAdPicDownloadCallback;
  // The icon was downloaded.
  Event<IconInfo> OnIconDownloadCallback;
  // Raised by every SetGameState, with gameName.
  Event<std::string> OnGameStateChangeCallback;

  GameState GetGameState() const { return static_cast<GameState>(gameState); }
  // Stores `state` and always raises OnGameStateChangeCallback, even when unchanged; does not
  // save the store.
  void SetGameState(GameState state);

  // The icon file as a new texture; null when the file is missing or unreadable.
  std::shared_ptr<engine::Texture> GetIcon() const;

  // Routines that fetch the icon and the advert pictures the installed summary announces as
  // newer or that are missing on disk, then save the store. Start them on a host.
  engine::Routine DownloadIcon();
  engine::Routine DownloadAdPic();

  // The record as written in "localgamestateinfo.json"; events are not written.
  nlohmann::ordered_json ToJson() const;
  // Fills the fields from `j`; missing members, or ones of the wrong type, keep their value.
  void ReadJson(const nlohmann::ordered_json& j);

 private:
  engine::Routine IconRoutine(std::shared_ptr<GameStateInfo> keepAlive);
  engine::Routine AdPicRoutine(std::shared_ptr<GameStateInfo> keepAlive);
};

}  // namespace mossbay
