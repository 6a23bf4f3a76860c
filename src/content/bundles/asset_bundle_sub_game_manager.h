// The running mini-game's bundle manager. The game start relaunches it for the chosen game; its
// launch copies the game's shipped content when that is newer or an earlier copy of the game did
// not finish, then loads the game folder's manifests. A launch while the game's own download
// runs waits for that run's commit (or its end) and then launches on what is installed.
// Main thread only.
#pragma once

#include <string>

#include "src/content/bundles/asset_bundle_base_game_manager.h"

namespace mossbay {

class AssetBundleSubGameManager final
    : public AssetBundleBaseGameManager<AssetBundleSubGameManager> {
 public:
  // Preference keys of the mini-game launch. The finished flag is kept per game (key prefix +
  // game folder): with one flag for all games, a finished copy of one game would hide an
  // interrupted copy of another, leaving it with old packages under new manifests.
  static constexpr const char* kCopyFinishedKeyPrefix = "CopyAllInitialFiles_IsFinish_";
  static constexpr const char* kCopiedVersionKey = "Copied_Version";

  using AssetBundleBaseGameManager<AssetBundleSubGameManager>::LoadAssetBundle;

  // The game folder of the launched or launching game, lower case after Launch.
  const std::string& GamePackName() const { return gamePackName_; }
  void SetGamePackName(std::string name) { gamePackName_ = std::move(name); }

  // GamePackName = lower-case `gamePackName`, reset, stop routines, start the launch routine.
  void Launch(const std::string& gamePackName);
  // Ready for exactly this name: false. Ready for another: ShutDown first. Then Launch, true
  // (a running launch is restarted, a failed one retried).
  bool Relaunch(const std::string& gamePackName);

  // From the game's own folder; none while no game is set.
  PackagePtr LoadAssetBundle(const std::string& assetbundlename) override;

 private:
  engine::Routine Preprocess();
  engine::Routine CopyAllInitialFiles();

  std::string gamePackName_;
};

extern template class AssetBundleBaseGameManager<AssetBundleSubGameManager>;

}  // namespace mossbay
