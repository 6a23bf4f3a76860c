// The main app's bundle manager (game folder "mainapp"). Its creation launches it: the launch
// wipes the installed content once per app version when the settings ask, copies the shipped
// content on first run, newer shipped content or an unfinished earlier copy, then loads the
// main app's manifests. Main thread only.
#pragma once

#include "src/content/bundles/asset_bundle_base_game_manager.h"

namespace mossbay {

class AssetBundleManager final : public AssetBundleBaseGameManager<AssetBundleManager> {
 public:
  // Preference keys of the main launch.
  static constexpr const char* kClearedKeyPrefix = "IsCleared_";  // + app version name
  static constexpr const char* kCopyFinishedKey = "CopyAllInitialFiles_Main_IsFinish";
  static constexpr const char* kCopiedVersionKey = "Copied_Version_Main";

  // Resets the state, stops the manager's routines and starts the launch routine.
  void Launch();
  // False while a launch is still running; otherwise ShutDown and Launch, true.
  bool Relaunch();

 protected:
  void OnCreate() override;

 private:
  engine::Routine Preprocess();
  engine::Routine CopyAllInitialFiles();
};

extern template class AssetBundleBaseGameManager<AssetBundleManager>;

}  // namespace mossbay
