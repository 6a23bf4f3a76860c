// The catalogue servers of the build, kept as a setting among the built-in resources
// ("SummaryServerSettingAsset"; a "SubGameSummaryServerSettingAsset" wins over it) rather than
// in code. Addresses carry no trailing "/".
#pragma once

#include <string>

#include "engine/core/asset.h"
#include "src/foundation/settings/data_asset_reader.h"

namespace mossbay {

class SummaryServerSettingAsset : public engine::Asset {
 public:
  std::string ProductionServer;   // release builds (https)
  std::string DevelopmentServer;  // development builds, on the local network
};

class SummaryServerSettingReader
    : public IDataAssetReader<SummaryServerSettingReader, SummaryServerSettingAsset> {
 public:
  std::string DataAssetNameInResources() const override { return "SummaryServerSettingAsset"; }
  std::string SubGameDataAssetNameInResources() const override {
    return "SubGameSummaryServerSettingAsset";
  }
};

// Describes SummaryServerSettingAsset to the type registry.
void RegisterSummaryServerSettingTypes();

}  // namespace mossbay
