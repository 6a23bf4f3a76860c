/*
 * Turns one game's record into JSON and back, reports state changes, and loads the icon from disk.
 * The two download calls only create their routines, and nothing is fetched until a host runs
 * them. Reading a record assigns the fields directly, so it raises no event.
 */
#include "src/content/states/game_state_info.h"

#include "engine/core/log.h"
#include "src/content/core/lenient_json.h"
#include "src/content/states/game_path.h"
#include "src/content/states/picture_file.h"

namespace mossbay {

using lenient_json::Json;
using lenient_json::Member;

void GameStateInfo::SetGameState(GameState state) {
  gameState = static_cast<std::int32_t>(state);
  OnGameStateChangeCallback.Raise(gameName);
}

std::shared_ptr<engine::Texture> GameStateInfo::GetIcon() const {
  engine::Log::Info(GamePath::GetIconFolder(gameName) + iconInfo.filename);
  if (iconInfo.filename.empty()) return nullptr;
  const std::filesystem::path file = GamePath::IconFile(gameName, iconInfo.filename);
  std::error_code ec;
  // The error-code overload reports a failed file query as false instead of throwing.
  if (file.empty() || !std::filesystem::is_regular_file(file, ec)) return nullptr;
  return PictureFile::Load(file);
}

engine::Routine GameStateInfo::DownloadIcon() {
  // Locking the weak pointer gives null for a record no shared pointer owns, where
  // shared_from_this() would throw.
  return IconRoutine(weak_from_this().lock());
}

engine::Routine GameStateInfo::DownloadAdPic() {
  return AdPicRoutine(weak_from_this().lock());
}

Json GameStateInfo::ToJson() const {
  Json j = Json::object();
  j["gameName"] = gameName;
  j["gameState"] = gameState;
  j["isNewGame"] = isNewGame;
  // Null is the wrong type for a string, so reading it back into a new record leaves showName
  // empty.
  j["showName"] = showName.empty() ? Json(nullptr) : Json(showName);
  j["version"] = version;
  j["iconInfo"] = iconInfo;
  j["adPic"] = adPic;
  return j;
}

void GameStateInfo::ReadJson(const Json& j) {
  if (!j.is_object()) return;
  Member(j, "gameName", gameName);
  Member(j, "gameState", gameState);
  Member(j, "isNewGame", isNewGame);
  Member(j, "showName", showName);
  Member(j, "version", version);
  Member(j, "iconInfo", iconInfo);
  Member(j, "adPic", adPic);
}

}  // namespace mossbay
