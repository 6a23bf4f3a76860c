// The reader of the app's setting record: "SubGameSettingAsset" wins over "SettingAsset".
#pragma once

#include "src/foundation/settings/data_asset_reader.h"
#include "src/foundation/settings/setting_asset.h"

namespace mossbay {

class SettingReader : public IDataAssetReader<SettingReader, SettingAsset> {
 public:
  std::string DataAssetNameInResources() const override { return "SettingAsset"; }
  std::string SubGameDataAssetNameInResources() const override { return "SubGameSettingAsset"; }
};

}  // namespace mossbay
