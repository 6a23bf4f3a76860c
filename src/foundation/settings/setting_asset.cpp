/*
 * Describes the setting record and its key/value pair to the type registry. Each Field call ties a
 * text name to a pointer to member, and the names equal the C++ member names, case included.
 * Default values come from the class definitions, not from here.
 */
#include "src/foundation/settings/setting_asset.h"

#include "engine/core/type_registry.h"

namespace mossbay {

void RegisterSettingTypes() {
  // Described ahead of SettingAsset, whose PromoteGames list has this type as its element.
  engine::Types::Register<keyValuePair>("keyValuePair")
      .Field("key", &keyValuePair::key)
      .Field("value", &keyValuePair::value);
  // Nothing is collected automatically: a new member needs its own Field call to be described. The
  // text name is separate from the member, so renaming the member in C++ does not change the
  // string.
  engine::Types::Register<SettingAsset>("SettingAsset")
      .Field("Language", &SettingAsset::Language)
      .Field("isSingleGameApp", &SettingAsset::isSingleGameApp)
      .Field("isLoadFromAssetBundle", &SettingAsset::isLoadFromAssetBundle)
      .Field("GameName", &SettingAsset::GameName)
      .Field("MainAppName", &SettingAsset::MainAppName)
      .Field("isUseProductionServerInDebug", &SettingAsset::isUseProductionServerInDebug)
      .Field("nativeInstallGame", &SettingAsset::nativeInstallGame)
      .Field("IsNeedHotFix", &SettingAsset::IsNeedHotFix)
      .Field("IsRealtimeHotFix", &SettingAsset::IsRealtimeHotFix)
      .Field("IsStaging", &SettingAsset::IsStaging)
      .Field("IsEducationalApp", &SettingAsset::IsEducationalApp)
      .Field("IsUsingServer", &SettingAsset::IsUsingServer)
      .Field("IsClearCache", &SettingAsset::IsClearCache)
      .Field("PromoteGames", &SettingAsset::PromoteGames)
      .Field("IsLogEnabled", &SettingAsset::IsLogEnabled)
      .Field("showHealthNotice", &SettingAsset::showHealthNotice)
      .Field("showOrvelGameCode", &SettingAsset::showOrvelGameCode)
      .Field("code1", &SettingAsset::code1)
      .Field("code2", &SettingAsset::code2)
      .Field("code3", &SettingAsset::code3)
      .Field("code4", &SettingAsset::code4)
      .Field("code5", &SettingAsset::code5)
      .Field("code6", &SettingAsset::code6);
}

}  // namespace mossbay
