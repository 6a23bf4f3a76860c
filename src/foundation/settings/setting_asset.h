// The app's setting record, a data asset among the built-in resources. Run-time writes to the
// loaded record live in memory only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/engine.h"

namespace mossbay {

// Serialisable pair; the type name begins with a lower-case k on purpose.
struct keyValuePair {
  std::string key;
  std::string value;
  bool operator==(const keyValuePair&) const = default;
};

class SettingAsset : public engine::Asset {
 public:
  int Language = static_cast<int>(engine::SystemLanguage::English);
  bool isSingleGameApp = false;
  bool isLoadFromAssetBundle = false;
  std::string GameName = "GameTemplate";
  std::string MainAppName = "mossbay";
  bool isUseProductionServerInDebug = false;
  std::vector<std::string> nativeInstallGame;
  bool IsNeedHotFix = true;
  bool IsRealtimeHotFix = false;
  bool IsStaging = true;
  bool IsEducationalApp = false;
  bool IsUsingServer = false;
  bool IsClearCache = false;
  std::vector<keyValuePair> PromoteGames;
  bool IsLogEnabled = false;
  bool showHealthNotice = false;
  bool showOrvelGameCode = false;
  std::string code1 = "新广出审【0000】9999号";
  std::string code2 = "ISBN 999-9-999-9999-9";
  std::string code3 = "游戏著作权人:墨斯湾互动科技有限公司";
  std::string code4 = "出版服务单位:墨斯湾出版服务有限公司";
  std::string code5 = "川网文〔999〕999-999号";
  std::string code6 = "文网游备字〔999〕Ｍ-CSG 999号";
};

// Describes SettingAsset and keyValuePair to the type registry.
void RegisterSettingTypes();

}  // namespace mossbay
