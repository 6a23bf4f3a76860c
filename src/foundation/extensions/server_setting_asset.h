// Server addresses and store pages of the build, kept as a setting among the built-in
// resources ("ServerSettingAsset"; a "SubGameServerSettingAsset" wins over it) rather than in
// code. Addresses carry no trailing "/".
#pragma once

#include <string>

#include "engine/core/asset.h"
#include "src/foundation/settings/data_asset_reader.h"

namespace mossbay {

class ServerSettingAsset : public engine::Asset {
 public:
  std::string PromoteServer;       // promotion server
  std::string MoreGameServer;      // more-game management server
  std::string InterstitialServer;  // interstitial management server
  std::string ReportServer;        // promotion report server
  std::string GooglePlayPage;      // the maker's developer page on Google Play
  std::string IosStorePage;        // the maker's developer page on the iOS store
  std::string IosEduStorePage;     // the same for the educational catalogue
  std::string AnalyticsServer;     // analytics collector (events go to "/track.do" below it)
  // Signing key of the analytics events; when set it wins over the key the scripts hand over.
  std::string AnalyticsAppKey;
  std::string TimeServer1;  // the two time servers (the clock asks "/tm" below them)
  std::string TimeServer2;
  std::string MessageHost;  // host prefix of the message-package HTTP client
};

class ServerSettingReader : public IDataAssetReader<ServerSettingReader, ServerSettingAsset> {
 public:
  std::string DataAssetNameInResources() const override { return "ServerSettingAsset"; }
  std::string SubGameDataAssetNameInResources() const override {
    return "SubGameServerSettingAsset";
  }
};

// Describes ServerSettingAsset to the type registry.
void RegisterServerSettingTypes();

}  // namespace mossbay
