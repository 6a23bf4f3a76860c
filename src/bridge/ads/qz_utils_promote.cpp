/*
 * Builds the parameter texts of the more-games, rating, award and parents actions and sends them
 * through CallAction_Void. Operations that take a link check it with LinkAllowed first; SendJoined
 * then joins the fields and sends only if the join succeeds. The three rating shortcuts end in
 * CallRating, which picks the action. The promotion client is reached through a stored function
 * pointer, so SetPromoteStarter must run before InitPromote for the start to happen.
 */
#include "src/bridge/ads/qz_utils_promote.h"

#include <initializer_list>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "src/bridge/platform/action_params.h"
#include "src/bridge/qz_utils.h"

namespace mossbay::QZUtils {

namespace {

using bridge_detail::Flag;
using bridge_detail::JoinParamFields;
using bridge_detail::kBar;
using bridge_detail::kComma;
using bridge_detail::kTripleBar;

struct PromoteState {
  PromoteStarter starter = nullptr;
};

PromoteState& State() {
  return engine::StaticReset::Hold([] { return PromoteState{}; });
}

// The device side opens these links itself; an empty one leaves it its own default.
bool LinkAllowed(std::string_view operation, std::string_view url) {
  // An empty link is accepted before the scheme test, since it has no scheme to match. Callers ask
  // before they build any text, so a refused link sends nothing at all.
  if (url.empty() || bridge_detail::IsAllowedLinkScheme(url)) return true;
  engine::Log::Warning(std::string(operation) +
                       ": refused a link that is not http, https or market: " + std::string(url));
  return false;
}

// A field that holds the separator would shift the ones after it, so the join gives no value and
// the action is dropped. The operation name is handed to the join to identify the caller.
void SendJoined(int action, std::string_view operation, std::string_view sep,
                std::initializer_list<std::string_view> fields) {
  const std::optional<std::string> param = JoinParamFields(operation, sep, fields);
  if (param) CallAction_Void(action, *param);
}

}  // namespace

void InitPromote() {
  // Every call runs the starter again; that the client starts once rests on the starter's own
  // flag, not on a check here.
  if (const PromoteStarter starter = State().starter) starter();
}

void SetPromoteStarter(PromoteStarter starter) {
  State().starter = starter;
}

void ShowMoreGame() {}
void HideMoreGame() {}
void ShowPromoteInter() {}

void ShowMoreGameButton(int x, int y, int w, int h, std::string_view thisAppId,
                        std::string_view defUrl, char textColor, bool clickCallback) {
  if (!LinkAllowed("ShowMoreGameButton", defUrl)) return;
  const std::string xs = std::to_string(x), ys = std::to_string(y);
  const std::string ws = std::to_string(w), hs = std::to_string(h);
  const std::string colour(1, textColor);
  // At (-1, -1), 80 by 40, white text, id "app", no link and no callback, the text is
  // "-1,-1,80,40,1,app,,0". The empty link keeps its place between two commas, so the flag stays
  // the eighth field.
  SendJoined(_ACTION_VOID_MOREGAME_SHOW_BUTTON, "ShowMoreGameButton", kComma,
             {xs, ys, ws, hs, colour, thisAppId, defUrl, Flag(clickCallback)});
}

void HideMoreGameButton() {
  CallAction_Void(_ACTION_VOID_MOREGAME_HIDE_BUTTON);
}

void UpdateMoreGameData(std::string_view thisAppId) {
  // The two empty-looking fields in front are part of the device side's form.
  SendJoined(_ACTION_VOID_MOREGAME_UPDATE, "UpdateMoreGameData", kComma, {"", "0", thisAppId});
}

void ShowMoreGameDialog(std::string_view thisAppId, std::string_view defUrl) {
  if (!LinkAllowed("ShowMoreGameDialog", defUrl)) return;
  SendJoined(_ACTION_VOID_MOREGAME_SHOW_DIALOG, "ShowMoreGameDialog", kComma, {thisAppId, defUrl});
}

bool IsMoreGameEnabled() {
  const std::optional<std::string> answer = CallAction_Retstr(_ACTION_RETSTR_GET_MOREGAME_ENABLED);
  // Tests for "0" instead of "1", so a missing answer, an empty one or any other text leaves more
  // games enabled.
  return !(answer && *answer == "0");
}

void RequestMoreGameData() {
  CallAction_Void(_ACTION_VOID_CALLBACK_MOREGAME_DATA_READY);
}

void SetMoreGameDialogClickCallbackEnabled(bool enabled) {
  CallAction_Void(_ACTION_VOID_MOREGAME_DIALOG_SET_CLICK_CALLBACK, Flag(enabled));
}

void MoreGameDialogClickContinue() {
  CallAction_Void(_ACTION_VOID_MOREGAME_DIALOG_CLICK_CONTINUE);
}

void ReportMoreGameShow(std::string_view param) {
  CallAction_Void(_ACTION_VOID_MOREGAME_BUTTON_SHOW, param);
}

void ReportMoreGameClick(std::string_view param) {
  CallAction_Void(_ACTION_VOID_MOREGAME_BUTTON_CLICK, param);
}

void CallRating(bool prompt, std::string_view title, std::string_view msg, std::string_view rateUrl,
                bool bnewVersionRateAgain) {
  if (!LinkAllowed("CallRating", rateUrl)) return;
  // The prompt flag chooses only the action; both share one text form, such as "Rate,Enjoying
  // it?,,1" with no link. The separator is a comma, so a title or message like "Hi, there" stops
  // the whole send.
  SendJoined(prompt ? _ACTION_VOID_RATE_PROMPT : _ACTION_VOID_RATE_CHECK_ONSTARTUP, "CallRating",
             kComma, {title, msg, rateUrl, Flag(bnewVersionRateAgain)});
}

void CheckRatingOnStartup(std::string_view title, std::string_view msg, std::string_view rateUrl,
                          bool bnewVersionRateAgain) {
  CallRating(false, title, msg, rateUrl, bnewVersionRateAgain);
}

void PromptForRating(std::string_view title, std::string_view msg, std::string_view rateUrl,
                     bool bnewVersionRateAgain) {
  CallRating(true, title, msg, rateUrl, bnewVersionRateAgain);
}

void FirstTimeRating(std::string_view title, std::string_view msg, std::string_view rateUrl) {
  // Sends the same start-up action as CheckRatingOnStartup, with the last field fixed at 0.
  CallRating(false, title, msg, rateUrl, false);
}

void SetRateClickCallbackEnabled(bool enabled) {
  CallAction_Void(_ACTION_VOID_RATE_SET_CLICK_CALLBACK, Flag(enabled));
}

void RateDoRating(std::string_view rateUrl) {
  if (!LinkAllowed("RateDoRating", rateUrl)) return;
  // The two empty fields stand where CallRating puts title and message, which keeps the link
  // third.
  SendJoined(_ACTION_VOID_RATE_DO_RATING, "RateDoRating", kComma, {"", "", rateUrl});
}

void ShowAwardDialog(std::string_view thisAppId, std::string_view url) {
  if (!LinkAllowed("ShowAwardDialog", url)) return;
  // Joined with a bar, so a comma in the link passes here, whereas it stops the send in
  // ShowMoreGameDialog; a bar in either field stops this one.
  SendJoined(ACTION_VOID_AWARD_SHOW_DIALOG, "ShowAwardDialog", kBar, {thisAppId, url});
}

void ShowForParentDialog(std::string_view thisAppId, std::string_view url) {
  if (!LinkAllowed("ShowForParentDialog", url)) return;
  SendJoined(_ACTION_VOID_FORPARENTS_SHOW_DIALOG, "ShowForParentDialog", kBar, {thisAppId, url});
}

}  // namespace mossbay::QZUtils
