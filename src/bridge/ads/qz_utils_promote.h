// The device side's own more-games button and dialog, the store-rating prompt, the award page
// and the page for parents, as QZUtils operations. Clicks and visibility changes come back as
// the dispatch's events and the application object's more-game event. Main thread only.
//
// Values joined into a parameter with its separator ("," or "|") must not hold it, and a
// non-empty link must be http, https or market: such a send is refused and logged.
#pragma once

#include <string_view>

namespace mossbay::QZUtils {

// More-games button text colours.
inline constexpr char MOREGAME_TEXT_HIDE = '0';
inline constexpr char MOREGAME_TEXT_COLOR_WHITE = '1';
inline constexpr char MOREGAME_TEXT_COLOR_BLACK = '2';
// More-games button positions; other values are pixel coordinates.
inline constexpr int MOREGAME_BUTTON_POS_X_RIGHT = -1;
inline constexpr int MOREGAME_BUTTON_POS_Y_BOTTOM = -1;

// --- More games ---

// Starts the promotion client once (it checks and sets its own started flag).
void InitPromote();
// The promotion client sits above the bridge, so it hands the bridge its start; until it does
// (or after a null), InitPromote does nothing.
using PromoteStarter = void (*)();
void SetPromoteStarter(PromoteStarter starter);

// No effect on this platform.
void ShowMoreGame();
void HideMoreGame();
void ShowPromoteInter();

// Action 19: "<x>,<y>,<w>,<h>,<textColor>,<thisAppId>,<defUrl>,<1|0>".
void ShowMoreGameButton(int x, int y, int w, int h, std::string_view thisAppId,
                        std::string_view defUrl, char textColor = MOREGAME_TEXT_COLOR_WHITE,
                        bool clickCallback = false);
void HideMoreGameButton();
// Action 21: ",0,<thisAppId>".
void UpdateMoreGameData(std::string_view thisAppId);
// Action 25: "<thisAppId>,<defUrl>".
void ShowMoreGameDialog(std::string_view thisAppId, std::string_view defUrl);
// False only for the answer "0"; no answer counts as enabled.
bool IsMoreGameEnabled();
void RequestMoreGameData();
void SetMoreGameDialogClickCallbackEnabled(bool enabled);
void MoreGameDialogClickContinue();
// Actions 145 and 146 with the caller's text as given.
void ReportMoreGameShow(std::string_view param);
void ReportMoreGameClick(std::string_view param);

// --- Rating ---

// Action 23 when `prompt`, else 22: "<title>,<msg>,<rateUrl>,<1|0>".
void CallRating(bool prompt, std::string_view title, std::string_view msg, std::string_view rateUrl,
                bool bnewVersionRateAgain);
void CheckRatingOnStartup(std::string_view title, std::string_view msg, std::string_view rateUrl,
                          bool bnewVersionRateAgain);
void PromptForRating(std::string_view title, std::string_view msg, std::string_view rateUrl,
                     bool bnewVersionRateAgain);
// CheckRatingOnStartup without asking again for a new version.
void FirstTimeRating(std::string_view title, std::string_view msg, std::string_view rateUrl);
void SetRateClickCallbackEnabled(bool enabled);
// Action 88: ",,<rateUrl>".
void RateDoRating(std::string_view rateUrl);

// --- Award and parents ---

// Action 29: "<thisAppId>|<url>".
void ShowAwardDialog(std::string_view thisAppId, std::string_view url);
// Action 63: "<thisAppId>|<url>".
void ShowForParentDialog(std::string_view thisAppId, std::string_view url);

}  // namespace mossbay::QZUtils
