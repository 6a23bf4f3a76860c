/*
 * Gathers the type registration of the engine's and the app's modules into one function, a plain
 * sequence of calls without conditions or results. RunHost calls it after the engine is
 * initialised and before it installs the device or creates objects, so the types are described by
 * the time a scene document or a mini-game's start-up object needs them. The DirectGameLaunch
 * component is not part of it: RunHost registers that one with a separate call right afterwards.
 */
#include "app/register_types.h"

#include "engine/animation/animation_types.h"
#include "engine/physics2d/physics2d.h"
#include "engine/physics3d/physics3d.h"
#include "engine/render/render_types.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/ui/ui_types.h"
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
#include "src/foundation/ui/ui_helper_types.h"
#include "src/foundation/widgets/extend_image.h"
#include "src/interaction/relays/event_trigger_listener.h"
#include "src/interaction/screen/game_view_anchor.h"
#include "src/interaction/interaction_types.h"
#include "src/interaction/paging/paging_copies.h"
#include "src/interaction/touch/touch_event_trigger.h"
#include "src/scripting/host/scripting_types.h"
#include "src/services/analytics/analytics_types.h"
#include "src/services/promotion/promote_manager.h"
#include "src/panels/dailybonus/daily_bonus_manager.h"
#include "src/panels/promotion/promotion_panel_types.h"
#include "src/panels/base/panel_base_types.h"
#include "engine/pointer_physics/physics_raycasters.h"
#include "src/interaction/pointer/pointer_types.h"
#include "src/interaction/drag/sprite_drag.h"

namespace mossbay {

// Every module linked into the host describes its types here, before any document loads.
void RegisterAppTypes() {
  // Calls marked engine:: go to the engine's modules, the others to functions found from the
  // surrounding mossbay namespace. Nothing here discovers modules by itself, so a new one needs
  // both its header above and its call in this list. The headers are not in the order of the
  // calls, so check both places when a module is added or removed.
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
  engine::RegisterSkeletonTypes();
  engine::RegisterUiTypes();
  RegisterUiHelperTypes();
  RegisterRelayTypes();
  RegisterWidgetTypes();
  RegisterScreenAdaptationTypes();
  engine::RegisterPhysics2DTypes();
  engine::RegisterPhysics3DTypes();
  RegisterInteractionTypes();
  RegisterTouchTypes();
  RegisterPagingTypes();
  RegisterDailyBonusTypes();
  RegisterPromotionPanelTypes();
  RegisterPanelBaseTypes();
  engine::RegisterPointerPhysicsTypes();
  RegisterPointerTypes();
  RegisterDragTypes();
}

}  // namespace mossbay
