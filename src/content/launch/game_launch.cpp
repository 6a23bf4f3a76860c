#include "src/content/launch/game_launch.h"

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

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
  // Without a picture the splash would only be a blank sheet over the first screens.
  if (HasSplashPicture()) {
    StaticSplash::Show();
    splash_ = StaticSplash::Current();
  }
  StartRoutine(Run());
}

bool GameLaunch::HasSplashPicture() {
  const std::string path = StaticSplash::PicturePath(StaticSplash::LastSplashPath());
  if (path.find("://") != std::string::npos) return true;
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

void GameLaunch::OnDestroy() {
  // A start-up cut short must not leave the splash over everything: it survives scene loads.
  HideSplash();
}

void GameLaunch::HideSplash() {
  StaticSplash* shown = splash_.get();
  splash_.reset();
  if (shown && StaticSplash::Current() == shown) StaticSplash::Hide();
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
    HideSplash();
    co_return;
  }

  engine::Log::SetEnabled(setting && setting->IsLogEnabled);
  engine::SceneObject::Create("logSwitcher")->AddComponent<LogSwitcher>();
  // The template's components build the first screen as they start, in the coming frame.
  co_await engine::WaitNextFrame();
  HideSplash();
}

}  // namespace mossbay
