/*
 * Keeps the claim progress in two preferences, a counter and the day of the last claim, and
 * derives tile states, names and colours from them on each call. SetItemGot moves both forward
 * together, so later GetItemState calls see the new day at once. Texts, fonts and voice clips
 * follow the channel's language, which is asked for at each use.
 */
#include "src/panels/dailybonus/daily_bonus_rules.h"

#include <array>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/storage/preference_store.h"
#include "src/bridge/platform/qz_channel_utils.h"
#include "src/foundation/extensions/extensions.h"
#include "src/foundation/i18n/i18n.h"
#include "src/panels/dailybonus/bonus_dates.h"

namespace mossbay::ORVEL::MODULE::DailyBonus {

namespace {

// Both name lists are sized by kDayCount, so the one range check in GetNameOfDay covers either
// language.
constexpr std::array<const char*, C::kDayCount> kDayNamesEn = {"Day 1", "Day 2", "Day 3", "Day 4",
                                                               "Day 5"};
constexpr std::array<const char*, C::kDayCount> kDayNamesZh = {"第一天", "第二天", "第三天",
                                                               "第四天", "第五天"};
// The keys of the panel's own texts, held in the shared words table.
constexpr std::array<std::string_view, 5> kTextKeys = {"DAILY_BONUS", "NO_THANKS", "ONE_MORE",
                                                       "LOG_IN_EVERYDAY", "ONLY_GET_IN_DAILY"};

struct SoundList {
  std::string_view key;
  std::vector<std::string> clips;
};

const std::vector<SoundList>& Sounds() {
  static const std::vector<SoundList> lists = {
      {"AUDIO_COME_TOMORROW", {"Pimma_001"}},
      {"AUDIO_CHEERS_GIFT", {"Pimma_004", "Pimma_005"}},
      {"AUDIO_CHEERS_BOX", {"Pimma_010", "Pimma_011", "Pimma_012"}},
  };
  return lists;
}

struct FontCache {
  std::shared_ptr<engine::Font> font;
  bool chinese = false;
};

FontCache& Fonts() {
  return engine::StaticReset::Hold([] { return FontCache{}; });
}

engine::PreferenceStore& Prefs() {
  return engine::PreferenceStore::Instance();
}

// A claim must survive the app being killed right after the tap.
void SaveNow() {
  if (Prefs().IsOpen()) Prefs().Save();
}

}  // namespace

// A range check is enough because the values run from Got to Normal without gaps; a new value
// outside that range would need this changed.
bool IsItemState(std::int32_t value) {
  return value >= static_cast<std::int32_t>(ItemState::Got) &&
         value <= static_cast<std::int32_t>(ItemState::Normal);
}

bool C::IsChinese() {
  return QZChannelUtils::GetLanguageByChannel() == engine::SystemLanguage::Chinese;
}

std::shared_ptr<engine::Font> C::GetFont() {
  FontCache& cache = Fonts();
  const bool chinese = IsChinese();
  // A failed load leaves the cached font null, so the next call tries again. A language change
  // makes the flags differ and loads the other font.
  if (cache.font && cache.chinese == chinese) return cache.font;
  cache.font =
      engine::Resources::Load<engine::Font>(chinese ? "Font/simhei" : "Font/Berlin X-Bold");
  cache.chinese = chinese;
  return cache.font;
}

int C::GotDayInx() {
  // The default of -1 makes "last collected plus one" come out as 0, the first day, without a
  // special case.
  return Prefs().GetInt(BONUS_KEY, -1);
}

std::string C::GetNameOfDay(int inx) {
  if (inx < 0 || inx >= kDayCount) return {};
  return IsChinese() ? kDayNamesZh[inx] : kDayNamesEn[inx];
}

engine::Color C::GetNameOfDayColor(int inx) {
  // With index 1 collected, index 2 is yellow and the rest pink. The claim date plays no part, so
  // the next day stays yellow even after today's claim.
  return inx < kDayCount - 1 && inx == GotDayInx() + 1 ? YellowText : PinkText;
}

// With index 1 collected, tiles 0 and 1 are Got, and tile 2 is PreGot until today's claim is
// stored and Normal afterwards. Tiles 3 and 4 are Normal either way.
ItemState C::GetItemState(int inx) {
  const int got = GotDayInx();
  if (inx <= got) return ItemState::Got;
  if (inx == got + 1 && IsShouldClaimed()) return ItemState::PreGot;
  return ItemState::Normal;
}

bool C::IsShouldClaimed() {
  return !StoredTextIsDay(GetClaimedDateString(), LocalToday());
}

std::string C::GetDateString() {
  return DayText(LocalToday());
}

std::string C::GetClaimedDateString() {
  return Prefs().GetString(BONUS_CLAIM_DATE, "");
}

void C::SaveClaimedDate() {
  Prefs().SetString(BONUS_CLAIM_DATE, GetDateString());
  SaveNow();
}

// Doesn't check whether today was already claimed: the video reward calls it a second time on the
// same day to move one further. Both values are set before the single save, so date and counter
// are written out together.
void C::SetItemGot() {
  Prefs().SetString(BONUS_CLAIM_DATE, GetDateString());
  Prefs().SetInt(BONUS_KEY, GotDayInx() + 1);
  SaveNow();
}

std::string C::PanelTitle() {
  return GetText("DAILY_BONUS").value_or("");
}

std::string C::BtnThanksText() {
  return GetText("NO_THANKS").value_or("");
}

std::optional<std::string> C::GetText(std::string_view key) {
  bool known = false;
  for (std::string_view k : kTextKeys) known = known || k == key;
  const auto& words = I18N::mWordDic();
  const auto it = words.find(key);
  // The key must be one of this panel's own and also be in the shared table, so another screen's
  // key is refused even when its words exist.
  if (!known || it == words.end()) {
    engine::Log::Error("DailyBonus: no text for " + std::string(key));
    return std::nullopt;
  }
  return IsChinese() ? it->second.zh : it->second.en;
}

std::string C::GetSoundName(std::string_view key) {
  for (const SoundList& list : Sounds()) {
    if (list.key != key) continue;
    const std::string folder = IsChinese() ? "Chinese/" : "English/";
    // PlaySound puts "Sounds/" in front, so a cheer in English may load
    // "Sounds/English/Pimma_004".
    return folder + CorvanaMain::Extensions::GetRandom(list.clips).value_or("");
  }
  engine::Log::Error("DailyBonus: no voice list " + std::string(key));
  return {};
}

}  // namespace mossbay::ORVEL::MODULE::DailyBonus
