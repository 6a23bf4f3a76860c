/*
 * Shows one of two launch panels according to the channel's language, and registers the component
 * that does so. Each panel is tested separately, so when one is missing the other is still
 * switched.
 */
#include "src/bridge/launch/launch_scene_script.h"

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "src/bridge/launch/static_splash.h"
#include "src/bridge/platform/qz_channel_utils.h"

namespace mossbay {

void LaunchSceneScript::OnStart() {
  const engine::SystemLanguage lang = QZChannelUtils::GetLanguageByChannel();
  engine::SceneObject* cn = Panel_CN.get();
  engine::SceneObject* en = Panel_EN.get();
  if (!cn || !en) engine::Log::Warning("LaunchSceneScript: a launch panel is not set", this);
  if (cn) cn->SetActive(lang == engine::SystemLanguage::Chinese);
  // Read back after the switch: a missing Chinese panel counts as inactive, so English shows
  // whatever the language.
  const bool cnActive = cn && cn->activeSelf();
  if (en) en->SetActive(!cnActive);
}

void RegisterLaunchSceneTypes() {
  RegisterStaticSplashType();
  engine::Types::Register<LaunchSceneScript>("LaunchSceneScript")
      .Base<engine::Behaviour>()
      .Field("Panel_EN", &LaunchSceneScript::Panel_EN)
      .Field("Panel_CN", &LaunchSceneScript::Panel_CN);
}

}  // namespace mossbay
