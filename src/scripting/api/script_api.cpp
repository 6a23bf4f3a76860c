// Fills an environment with every host type scripts may use.
#include "src/scripting/api/script_api.h"

#include "src/scripting/api/api_installers.h"

namespace mossbay {

void InstallScriptApi(engine::LuaEnv& env) {
  // An environment that is no longer alive is left as it is. The caller is not told, since the
  // function returns nothing.
  if (!env.alive()) return;
  // The list is the same for each environment. An installer that must offer a mini-game less has
  // to decide that itself, by asking IsMiniGameEnvironment.
  script_api::InstallEngineObjects(env);
  script_api::InstallEngineStatics(env);
  script_api::InstallEngineServices(env);
  script_api::InstallFoundation(env);
  script_api::InstallRoutines(env);
  script_api::InstallQZUtils(env);
  script_api::InstallQZUtilsDevice(env);
  script_api::InstallBridgeTypes(env);
  script_api::InstallAssets(env);
  script_api::InstallTextures(env);
  script_api::InstallStates(env);
  script_api::InstallDownloads(env);
  script_api::InstallContent(env);
  script_api::InstallRender(env);
  script_api::InstallQZUtilsScene(env);
  script_api::InstallGameUtils(env);
  script_api::InstallServices(env);
  script_api::InstallDebug(env);
  script_api::InstallEffects(env);
  script_api::InstallTweens(env);
  script_api::InstallAnimation(env);
  script_api::InstallSkeleton(env);
  script_api::InstallUi(env);
  script_api::InstallPhysics(env);
  script_api::InstallFxParts(env);
  // TouchEventData is registered here, while the PointerEventData it hands out comes later, in
  // InstallUiPointer. The getter pushes that record only when a script reads it, so both types
  // must be in place before scripts run.
  script_api::InstallUiParts(env);
  script_api::InstallPaging(env);
  script_api::InstallPanelsDailyBonus(env);
  script_api::InstallPanelsPromotion(env);
  script_api::InstallPanelsBase(env);
  script_api::InstallPointer(env);
  script_api::InstallUiLayout(env);
  script_api::InstallUiPointer(env);
  script_api::InstallLaunch(env);
  script_api::InstallSkeletonParts(env);
  script_api::InstallCameraParts(env);
  script_api::InstallSkeletonAnimator(env);
  script_api::InstallSorting(env);
}

}  // namespace mossbay
