/*
 * Ties the string members of the server settings record to the field names under which the type
 * registry knows them.
 */
#include "src/foundation/extensions/server_setting_asset.h"

#include "engine/core/type_registry.h"

namespace mossbay {

void RegisterServerSettingTypes() {
  // Each name is a separate string from its member pointer, so renaming a member does not change
  // the registered name. A member added to the class needs its own entry here, and the compiler
  // does not report a forgotten one.
  engine::Types::Register<ServerSettingAsset>("ServerSettingAsset")
      .Field("PromoteServer", &ServerSettingAsset::PromoteServer)
      .Field("MoreGameServer", &ServerSettingAsset::MoreGameServer)
      .Field("InterstitialServer", &ServerSettingAsset::InterstitialServer)
      .Field("ReportServer", &ServerSettingAsset::ReportServer)
      .Field("GooglePlayPage", &ServerSettingAsset::GooglePlayPage)
      .Field("IosStorePage", &ServerSettingAsset::IosStorePage)
      .Field("IosEduStorePage", &ServerSettingAsset::IosEduStorePage)
      .Field("AnalyticsServer", &ServerSettingAsset::AnalyticsServer)
      .Field("AnalyticsAppKey", &ServerSettingAsset::AnalyticsAppKey)
      .Field("TimeServer1", &ServerSettingAsset::TimeServer1)
      .Field("TimeServer2", &ServerSettingAsset::TimeServer2)
      .Field("MessageHost", &ServerSettingAsset::MessageHost);
}

}  // namespace mossbay
