// The two-language text table of the compiled panels, the font of the current language, and
// the promoted-game pairs of the setting record. The language is the channel language, asked
// of the device side on every Get and Font: call them when a panel opens, not per frame.
// Main thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/font.h"
#include "engine/core/engine.h"
#include "src/foundation/i18n/word_pair.h"
#include "src/foundation/settings/setting_asset.h"

namespace mossbay {

class I18N {
 public:
  using WordMap = std::map<std::string, WordPair, std::less<>>;
  using PromoteGameMap = std::map<std::string, keyValuePair, std::less<>>;

  // The wording of `key` in the current language; "" (logged "No text for :" + key) when the
  // table has no such key.
  static std::string Get(std::string_view key);
  // The built-in font of the current language and weight; null when the resource is missing.
  static std::shared_ptr<engine::Font> Font(bool isBold);

  // The language the table answers in: Chinese or English (not refreshed by reading it).
  static bool isChinese();
  static engine::SystemLanguage mCurrentLang();
  static const WordMap& mWordDic();

  // The setting record's promoted-game pairs by lower-case key; filled on the first access that
  // finds any.
  static const PromoteGameMap& mPromoteGamesDic();
  // A uniformly picked pair whose key contains the current channel name (lower case); none when
  // no key matches or the device side names no channel.
  static std::optional<keyValuePair> GetRandomPromoteGame();

 private:
  I18N() = delete;
};

}  // namespace mossbay
