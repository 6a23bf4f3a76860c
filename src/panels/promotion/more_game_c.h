// The promotion constants of the more-games surfaces: the report vocabulary, the cache
// validity, and the entry kinds whose names travel as report parameters.
#pragma once

#include <string>
#include <string_view>

#include "src/foundation/extensions/g.h"

namespace mossbay {

enum class MoreGameType : int { moregame_butt_main_entry = 0, moregame_butt_game_own = 1 };

// The value's name as reports carry it.
std::string_view MoreGameTypeName(MoreGameType type);

namespace MoreGame {

struct C {
  static constexpr std::string_view AD_ACTION_SHOW = G::AD_ACTION_SHOW;
  static constexpr std::string_view AD_ACTION_CLICK = G::AD_ACTION_CLICK;
  static constexpr std::string_view AD_SOURCE_INNER = G::AD_SOURCE_INNER;
  static constexpr std::string_view AD_SOURCE_MOREGAME = G::AD_SOURCE_MOREGAME;
  static constexpr std::string_view AD_SHOW_TYPE_INTER = G::AD_SHOW_TYPE_INTER;
  static constexpr std::string_view AD_SHOW_TYPE_MOREGAME_BUTTON_MAIN_ENTRY =
      G::AD_SHOW_TYPE_MOREGAME_BUTTON_MAIN_ENTRY;
  static constexpr std::string_view AD_SHOW_TYPE_MOREGAME_PROMOTION =
      G::AD_SHOW_TYPE_MOREGAME_PROMOTION;
  static constexpr int CACHE_DATA_HOURS = 24;
  // The developer page on the Google store for that channel, else the app's own store page.
  static std::string DEFAULT_URL_ANDROID() { return G::DEFAULT_URL_ANDROID(); }
};

}  // namespace MoreGame
}  // namespace mossbay
