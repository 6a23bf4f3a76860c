#include "src/content/launch/game_launch.h"

#include <memory>

#include "engine/core/document.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "src/content/bundles/asset_bundle_manager.h"
#include "src/content/bundles/load_pattern.h"
#include "src/content/bundles/resources_manager.h"
#include "src/content/bundles/scene_resources_manager.h"
#include "src/content/download/install_journal.h"
#include "src/foundation/extensions/log_switcher.h"
#include "src/foundation/settings/setting_reader.h"

namespace mossbay {

void GameLaunch::OnStart() {
  StartRoutine(Run());
}

engine::Routine GameLaunch::LaunchContent() {
  // An update or download killed during its commit is finished before any content loads.
  InstallJournal::RecoverAll();

  std::shared_ptr<SettingAsset> setting = SettingReader::Asset();
  if (setting) setting->IsNeedHotFix = true;

  // There is no editor build of this engine: content always comes from the packages.
  SceneResourcesManager::LoadPattern() = std::make_shared<AssetBundleLoadPattern>();
  ResourcesManager::LoadPattern() = std::make_shared<AssetBundleLoadPattern>();

  // The first request creates the manager, and its creation starts the launch.
  co_await engine::WaitUntil([] {
    AssetBundleManager* manager = AssetBundleManager::Instance();
    return manager == nullptr || manager->WaitForLaunch();
  });
}

engine::Routine GameLaunch::Run() {
  co_await LaunchContent();
  std::shared_ptr<SettingAsset> setting = SettingReader::Asset();
  auto launch = std::dynamic_pointer_cast<engine::Template>(ResourcesManager::LoadMainAppResource(
      std::type_index(typeid(engine::Template)), kLaunchTemplate));
  if (!launch || !engine::Instantiate(*launch)) {
    engine::Log::Error(std::string("GameLaunch: the launch template \"Assets/MainApp/") +
                       kLaunchTemplate + "\" could not be instantiated");
    co_return;
  }

  engine::Log::SetEnabled(setting && setting->IsLogEnabled);
  engine::SceneObject::Create("logSwitcher")->AddComponent<LogSwitcher>();
}

}  // namespace mossbay
