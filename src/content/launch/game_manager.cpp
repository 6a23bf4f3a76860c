/*
 * Passes summary reads and writes straight through to the shared installed-summary slot and keeps
 * no copy, so a lookup sees whatever was set last. Local game states, by contrast, come from a
 * pointer this object holds. Starting a game runs as a routine spread over several frames, with
 * the event as its last step. A free function registers the launch behaviours by name and gives
 * the audio manager its clip loader.
 */
#include "src/content/launch/game_manager.h"

#include <utility>

#include "engine/audio/audio_clip.h"
#include "engine/core/type_registry.h"
#include "src/bridge/audio/qz_sound2d.h"
#include "src/content/bundles/asset_bundle_sub_game_manager.h"
#include "src/content/bundles/resources_manager.h"
#include "src/content/catalogue/installed_summary.h"
#include "src/content/launch/game_launch.h"

namespace mossbay {

std::shared_ptr<SummaryModel> GameManager::SummaryInfo() {
  return InstalledSummary::Get();
}

void GameManager::SetSummaryInfo(std::shared_ptr<SummaryModel> summary) {
  InstalledSummary::Set(std::move(summary));
}

void GameManager::StartGame(const std::string& gameName) {
  StartRoutine(StartGameRoutine(gameName));
}

std::optional<AppResInfo> GameManager::GetAppResInfo(const std::string& gameName) const {
  const std::shared_ptr<SummaryModel> summary = SummaryInfo();
  if (!summary) return std::nullopt;
  auto it = summary->gameconfig.find(gameName);
  if (it == summary->gameconfig.end()) return std::nullopt;
  // Hands out a copy, so the caller's entry stays the same when another summary is set later.
  return it->second;
}

std::shared_ptr<GameStateInfo> GameManager::GetGameStateInfo(const std::string& gameName) const {
  return localGameStateInfo ? localGameStateInfo->GetGameStateInfo(gameName) : nullptr;
}

// The name is taken by value because the routine outlives the call: a reference could dangle once
// StartGame has returned.
engine::Routine GameManager::StartGameRoutine(std::string gameName) {
  // Set before the event, so subscribers that load through the facade already have the new game's
  // folder.
  ResourcesManager::SetGameFolderName(gameName);
  if (AssetBundleSubGameManager* manager = AssetBundleSubGameManager::Instance()) {
    manager->Relaunch(gameName);
  }
  co_await engine::WaitNextFrame();
  co_await engine::WaitUntil([] {
    AssetBundleSubGameManager* manager = AssetBundleSubGameManager::Instance();
    // A null manager also ends the wait; otherwise the routine would never reach the event.
    return manager == nullptr || manager->WaitForLaunch();
  });
  co_await engine::WaitNextFrame();
  if (onStartGameCallback.HasSubscribers()) onStartGameCallback.Raise();
}

void RegisterLaunchTypes() {
  // The audio manager's clips come through the facade from here on.
  QZSound2D::SetClipLoader([](const std::string& path) {
    return ResourcesManager::Load<engine::AudioClip>(path, false);
  });
  engine::Types::Register<GameLaunch>("GameLaunch").Base<engine::Behaviour>();
  engine::Types::Register<GameManager>("GameManager").Base<engine::Behaviour>();
}

}  // namespace mossbay
