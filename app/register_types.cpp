#include "app/register_types.h"

#include "engine/animation/animation_types.h"
#include "engine/render/render_types.h"
#include "src/bridge/qz_application.h"
#include "src/content/catalogue/summary_server_setting.h"
#include "src/content/launch/game_launch.h"
#include "src/content/launch/game_manager.h"
#include "src/content/textures/dynamic_asset_manager.h"
#include "src/content/transfer/image_downloader.h"
#include "src/debug/debug_tools.h"
#include "src/debug/lua_debug_draw.h"
#include "src/effects/effect_types.h"
#include "src/foundation/extensions/log_switcher.h"
#include "src/foundation/extensions/server_setting_asset.h"
#include "src/foundation/settings/setting_asset.h"
#include "src/foundation/widgets/extend_image.h"
#include "src/interaction/screen/screen_types.h"
#include "src/interaction/touch/touch_event_trigger.h"
#include "src/scripting/host/scripting_types.h"
#include "src/services/analytics/analytics_types.h"
#include "src/services/promotion/promote_manager.h"

namespace mossbay {

// Every module linked into the host describes its types here, before any document loads.
void RegisterAppTypes() {
  engine::RegisterRendererTypes();
  RegisterSettingTypes();
  RegisterServerSettingTypes();
  RegisterSummaryServerSettingTypes();
  RegisterLogSwitcherTypes();
  RegisterApplicationTypes();
  RegisterLaunchTypes();
  RegisterTextureCacheTypes();
  RegisterImageDownloaderTypes();
  RegisterScriptingTypes();
  RegisterAnalyticsTypes();
  RegisterPromotionTypes();
  RegisterDebugToolTypes();
  RegisterLuaDebugDrawTypes();
  RegisterEffectTypes();
  engine::RegisterAnimationTypes();
  RegisterWidgetTypes();
  RegisterScreenAdaptationTypes();
  RegisterTouchTypes();
}

}  // namespace mossbay
