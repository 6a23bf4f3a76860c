/*
 * Ties the registered names of the server setting type and its two address fields to the members
 * the summary loader reads.
 */
#include "src/content/catalogue/summary_server_setting.h"

#include "engine/core/type_registry.h"

namespace mossbay {

void RegisterSummaryServerSettingTypes() {
  engine::Types::Register<SummaryServerSettingAsset>("SummaryServerSettingAsset")
      .Field("ProductionServer", &SummaryServerSettingAsset::ProductionServer)
      .Field("DevelopmentServer", &SummaryServerSettingAsset::DevelopmentServer);
}

}  // namespace mossbay
