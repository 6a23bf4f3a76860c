// Holds the installed catalogue summary and the local game states for the scripts, and starts a
// mini-game by name: the resource facade points at the game's folder, the mini-game bundle
// manager relaunches for it, and once that launch is ready or failed the start-game event is
// raised.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/routine.h"
#include "src/content/catalogue/summary_model.h"
#include "src/content/states/local_game_state_info.h"
#include "src/foundation/core/event.h"
#include "src/foundation/core/mono_singleton.h"

namespace mossbay {

class GameManager : public MonoSingleton<GameManager> {
 public:
  // The installed summary; shared with the content layer below, which reads it from the
  // installed-summary slot.
  static std::shared_ptr<SummaryModel> SummaryInfo();
  static void SetSummaryInfo(std::shared_ptr<SummaryModel> summary);

  // All games' local states; none until the scripts set it.
  std::shared_ptr<LocalGameStateInfo> localGameStateInfo;

  // Raised once per start when the game's content has launched, or failed to: subscribers ask
  // the mini-game manager for the outcome.
  Event<> onStartGameCallback;

  // Starts the start-game routine on this manager and returns at once.
  void StartGame(const std::string& gameName);
  // The game's catalogue entry; none without a summary or an entry for it.
  std::optional<AppResInfo> GetAppResInfo(const std::string& gameName) const;
  // The game's local state; null without local states or a state for it.
  std::shared_ptr<GameStateInfo> GetGameStateInfo(const std::string& gameName) const;

 private:
  engine::Routine StartGameRoutine(std::string gameName);
};

// Registers GameLaunch and GameManager with the type registry, and points the audio manager's
// clip loading at the resource facade.
void RegisterLaunchTypes();

}  // namespace mossbay
