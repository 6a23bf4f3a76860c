/*
 * Answers text and font lookups from a lazily loaded word table, and picks promoted games from the
 * setting record. All of it shares one State held through StaticReset. Get and Font go through
 * Refreshed, which rereads the table when the channel language has changed, while the other
 * accessors go through Ready, which does only the first load. The promoted-game map is filled
 * separately, on demand.
 */
#include "src/foundation/i18n/i18n.h"

#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "src/bridge/platform/qz_channel_utils.h"
#include "src/foundation/core/text_case.h"
#include "src/foundation/extensions/extensions.h"
#include "src/foundation/i18n/words_text.h"
#include "src/foundation/settings/setting_reader.h"

namespace mossbay {

namespace {

constexpr std::string_view kWordsResource = "words";

struct State {
  bool ready = false;
  I18N::WordMap words;
  engine::SystemLanguage lang = engine::SystemLanguage::English;
  I18N::PromoteGameMap promoteGames;
};

State& S() {
  return engine::StaticReset::Hold([] { return State{}; });
}

void AddDataToDic(State& s) {
  std::shared_ptr<engine::TextAsset> words =
      engine::Resources::Load<engine::TextAsset>(kWordsResource);
  if (!words) {
    engine::Log::Warning("I18N: no text resource \"words\"; the text table stays empty");
    return;
  }
  AddWords(words->text(), s.words);
  // Dropping the handle lets the resource cache let go of the text.
}

// First use loads the table in the channel language.
State& Ready() {
  State& s = S();
  if (!s.ready) {
    // Set before the load, so a missing resource is not retried by Ready; only a language change
    // seen by Refreshed reads it again.
    s.ready = true;
    s.lang = QZChannelUtils::GetLanguageByChannel();
    AddDataToDic(s);
  }
  return s;
}

// A changed channel language takes effect at once: the table is read again in it.
State& Refreshed() {
  State& s = Ready();
  const engine::SystemLanguage lang = QZChannelUtils::GetLanguageByChannel();
  if (lang != s.lang) {
    s.lang = lang;
    // The table is not cleared first: AddWords replaces entries by key, and keys absent from the
    // new text stay.
    AddDataToDic(s);
  }
  return s;
}

}  // namespace

std::string I18N::Get(std::string_view key) {
  const State& s = Refreshed();
  const auto it = s.words.find(key);
  if (it == s.words.end()) {
    engine::Log::Error("No text for :" + std::string(key));
    return {};
  }
  // Any language other than Chinese gets the English wording.
  return s.lang == engine::SystemLanguage::Chinese ? it->second.zh : it->second.en;
}

std::shared_ptr<engine::Font> I18N::Font(bool isBold) {
  const bool chinese = Refreshed().lang == engine::SystemLanguage::Chinese;
  const char* name = chinese ? (isBold ? "Font/SourceHanSansSC-Bold" : "Font/simhei")
                             : (isBold ? "Font/Berlin X-Bold" : "Font/Berlin Bold");
  return engine::Resources::Load<engine::Font>(name);
}

bool I18N::isChinese() {
  return Ready().lang == engine::SystemLanguage::Chinese;
}

engine::SystemLanguage I18N::mCurrentLang() {
  return Ready().lang;
}

const I18N::WordMap& I18N::mWordDic() {
  return Ready().words;
}

const I18N::PromoteGameMap& I18N::mPromoteGamesDic() {
  State& s = Ready();
  // An empty map means nothing has been found yet, so a missing record or an empty list is looked
  // up again on the next call.
  if (s.promoteGames.empty()) {
    if (const std::shared_ptr<SettingAsset> setting = SettingReader::Asset()) {
      // Keys differing only in ASCII case share one entry, and the later pair wins.
      for (const keyValuePair& pair : setting->PromoteGames)
        s.promoteGames.insert_or_assign(AsciiLower(pair.key), pair);
    }
  }
  return s.promoteGames;
}

std::optional<keyValuePair> I18N::GetRandomPromoteGame() {
  const std::optional<std::string> channelName = QZUtils::GetChannelName();
  if (!channelName) return std::nullopt;
  const std::string channel = AsciiLower(*channelName);
  const PromoteGameMap& games = mPromoteGamesDic();
  std::vector<const keyValuePair*> matches;
  for (const auto& [key, pair] : games) {
    // This is a substring test, so an empty channel name matches every key.
    if (key.find(channel) != std::string::npos) matches.push_back(&pair);
  }
  const std::optional<const keyValuePair*> pick = CorvanaMain::Extensions::GetRandom(matches);
  if (!pick) return std::nullopt;
  // Dereferences the optional, then the pointer into the map; the caller gets its own copy of the
  // pair.
  return **pick;
}

}  // namespace mossbay
