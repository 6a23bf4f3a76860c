// Native system UI, services, notifications and permissions of QZUtils.
#include <charconv>
#include <random>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "src/bridge/platform/action_params.h"
#include "src/bridge/platform/local_notification_schedule.h"
#include "src/bridge/platform/qz_utils_device.h"

namespace mossbay::QZUtils {

namespace {

using bridge_detail::Flag;
using bridge_detail::JoinParamFields;
using bridge_detail::kBar;
using bridge_detail::kComma;
using bridge_detail::kTripleBar;

// Returns a view into the caller's text, so it is valid only as long as that text. Inner spaces
// stay: "  a b \n" gives first = 2 and last = 4, hence "a b".
std::string_view TrimAsciiSpace(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\v\f\r";
  const std::size_t first = text.find_first_not_of(kSpace);
  // Empty or all-blank text has no first character to keep; without this return, substr would
  // throw for a start of npos.
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(kSpace);
  return text.substr(first, last - first + 1);
}

// The generator is seeded once, on first use, and later calls continue the same sequence.
std::mt19937& Random() {
  static std::mt19937 engine{std::random_device{}()};
  return engine;
}

// "C"-locale fixed-point text with two decimals.
std::string FixedTwo(float value) {
  // Large enough for any finite float: the biggest has 39 digits before the point, which with a
  // sign, the point and two decimals makes 43 characters.
  char buffer[64];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  if (ec != std::errc()) return "0.00";
  // to_chars writes no terminating zero, so the end pointer sets the length. 12.5 becomes "12.50".
  return std::string(buffer, end);
}

}  // namespace

void OpenURL(std::string_view url, bool openInApp) {
  // The scheme check and the send both use the trimmed text, so what was checked is exactly what
  // goes out.
  const std::string_view trimmed = TrimAsciiSpace(url);
  if (!bridge_detail::IsAllowedLinkScheme(trimmed)) {
    engine::Log::Warning("OpenURL: refused a link that is not http, https or market: " +
                         std::string(trimmed));
    return;
  }
  // With a single field there is nothing to join; the call is made for its separator check, which
  // refuses a link containing "|||".
  std::optional<std::string> param = JoinParamFields("OpenURL", kTripleBar, {trimmed});
  if (!param) return;
  // Added after the check, because this separator is a real field boundary and would be refused
  // inside the link.
  if (openInApp) *param += "|||1";
  CallAction_Void(ACTION_VOID_OPENURL, *param);
}

void SendEMail(std::string_view toAddress, std::string_view subject, std::string_view content,
               std::string_view attachment) {
  const std::optional<std::string> param =
      JoinParamFields("SendEMail", kBar, {toAddress, subject, content, attachment});
  if (param) CallAction_Void(ACTION_VOID_SENDMAIL, *param);
}

void SendEMail(std::string_view allInOne) {
  // No separator check applies here: the bars in the text are the field boundaries, so the caller
  // must have composed them correctly.
  CallAction_Void(ACTION_VOID_SENDMAIL, allInOne);
}

void ShowMessageBox(std::string_view titleAndMessage) {
  // The dialog goes through the callback route, so tag -1 and an empty callback stand in for a
  // receiver.
  CallAction_Void_Callback(ACTION_VOID_CALLBACK_DIALOG_OK, -1, titleAndMessage, {});
}

void ShowMessageBox(std::string_view title, std::string_view message) {
  const std::optional<std::string> param =
      JoinParamFields("ShowMessageBox", kBar, {title, message});
  if (param) ShowMessageBox(*param);
}

void ShowMessageBoxYesNo(std::string_view titleAndMessage, int callbackTag,
                         OnActionCallbackDelegate callback) {
  CallAction_Void_Callback(ACTION_VOID_CALLBACK_DIALOG_YESNO, callbackTag, titleAndMessage,
                           std::move(callback));
}

void ShowMessageBoxYesNo(std::string_view title, std::string_view message, int callbackTag,
                         OnActionCallbackDelegate callback) {
  const std::optional<std::string> param =
      JoinParamFields("ShowMessageBoxYesNo", kBar, {title, message});
  // When the join refuses the text, no dialog is requested and the callback is dropped uncalled,
  // so callers must not count on an answer.
  if (param) ShowMessageBoxYesNo(*param, callbackTag, std::move(callback));
}

void ShowARCamera(int callbackTag, std::string_view topFileName, bool topTouchAble,
                  bool topFullscreen, bool bgTouchAble, bool bgFullscreen,
                  OnActionCallbackDelegate callback, bool cameraFrame,
                  std::string_view otherParams) {
  // The field order is fixed by position and differs from the parameter list: the tag and the
  // callback travel outside the text, and cameraFrame comes just before otherParams. A bar in
  // topFileName or otherParams stops the whole call.
  const std::optional<std::string> param =
      JoinParamFields("ShowARCamera", kBar,
                      {topFileName, Flag(topTouchAble), Flag(topFullscreen), Flag(bgTouchAble),
                       Flag(bgFullscreen), Flag(cameraFrame), otherParams});
  if (param) {
    CallAction_Void_Callback(_ACTION_VOID_CALLBACK_ARCAMERA, callbackTag, *param,
                             std::move(callback));
  }
}

void RequestCameraPermission() {
  CallAction_Void(_ACTION_VOID_REQUEST_PERMISSION, "android.permission.CAMERA");
}

void RegisterNotification() {
  CallAction_Void(ACTION_VOID_REGISTER_NOFITIFCATION);
}
void ClearAllLocalNotifications() {
  CallAction_Void(_ACTION_VOID_LOCAL_NOTIFI_CLEARALL);
}

void AddLocalNotification(std::string_view, float, bool, std::string_view) {
  // This platform's device side schedules no local notifications.
}

void AddCommonLocalNotifications(std::string_view morrowMsg, std::string_view day357Msg,
                                 std::string_view day468Msg) {
  constexpr std::int64_t kDayMillis = 86400000;
  // The UTC offset is added first so that the remainder below counts from local midnight, not from
  // midnight UTC.
  const std::int64_t localMillis =
      engine::Time::WallUnixMillis() + std::int64_t{engine::Time::WallUtcOffsetMinutes()} * 60000;
  // In C++ the remainder takes the sign of the dividend, so a day is added and the remainder taken
  // again to stay within 0 to 86399999. For -1000 the steps give -1000, then 86399000, which is
  // second 86399 of the day.
  const std::int64_t millisOfDay = ((localMillis % kDayMillis) + kDayMillis) % kDayMillis;
  const int secondsOfDay = static_cast<int>(millisOfDay / 1000);
  for (const bridge_detail::ScheduledNotification& n :
       bridge_detail::CommonLocalNotificationSchedule(morrowMsg, day357Msg, day468Msg,
                                                      secondsOfDay)) {
    AddLocalNotification(n.text, static_cast<float>(n.delaySeconds), false, "notifi.mp3");
  }
}

std::string getRandomString(std::string_view str) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // For "a|||b" the separator is found at 1, "a" is stored and the scan resumes at 4.
  for (std::size_t at; (at = str.find(kTripleBar, start)) != std::string_view::npos;
       start = at + kTripleBar.size()) {
    parts.push_back(str.substr(start, at - start));
  }
  // The rest after the last separator is always added, so the list has at least one part, even for
  // empty text. Without it, size() - 1 below would wrap around when no separator occurs.
  parts.push_back(str.substr(start));
  // Both bounds of the distribution are inclusive, hence size() - 1.
  std::uniform_int_distribution<std::size_t> pick(0, parts.size() - 1);
  return std::string(parts[pick(Random())]);
}

void UmengEvent(std::string_view eventId, const std::vector<std::string>& values) {
  // The id and each value go through the join one at a time for its separator check, and the
  // commas between them are added by hand. The id "level" with values "3" and "win" gives
  // "level,3,win".
  std::optional<std::string> param = JoinParamFields("UmengEvent", kComma, {eventId});
  for (const std::string& value : values) {
    if (!param) return;
    const std::optional<std::string> field = JoinParamFields("UmengEvent", kComma, {value});
    // One refused value drops the whole event; a partial one is not sent.
    if (!field) return;
    *param += kComma;
    *param += *field;
  }
  if (param) CallAction_Void(ACTION_VOID_UMENG, *param);
}

void GameCenterLogin() {
  CallAction_Void(_ACTION_VOID_GAMECENTER_LOGIN);
}
void GameCenterShowLeaderBoard() {
  CallAction_Void(_ACTION_VOID_GAMECENTER_SHOW_LEADERBOARD);
}
void GameCenterShowAchievement() {
  CallAction_Void(_ACTION_VOID_GAMECENTER_SHOW_ACHIEVEMENT);
}

void GameCenterSubmitScore(std::int64_t score, std::string_view category) {
  // The number's text holds only digits and perhaps a minus sign, so only the category can make
  // the join refuse.
  const std::string scoreText = std::to_string(score);
  const std::optional<std::string> param =
      JoinParamFields("GameCenterSubmitScore", kComma, {scoreText, category});
  if (param) CallAction_Void(_ACTION_VOID_GAMECENTER_SUBMIT_SCORE, *param);
}

void GameCenterSubmitAchievement(float percent, std::string_view achievement) {
  // The decimal point must not depend on the locale: a decimal comma would clash with the field
  // separator. 33.333 is sent as "33.33".
  const std::string percentText = FixedTwo(percent);
  const std::optional<std::string> param =
      JoinParamFields("GameCenterSubmitAchievement", kComma, {percentText, achievement});
  if (param) CallAction_Void(_ACTION_VOID_GAMECENTER_SUBMIT_ACHIEVEMENT, *param);
}

void ShowHuaweiSignInButton() {
  CallAction_Void(_ACTION_VOID_SHOW_HUAWEI_SIGNIN_BUTTON);
}
void HideHuaweiSignInButton() {
  CallAction_Void(_ACTION_VOID_HIDE_HUAWEI_SIGNIN_BUTTON);
}

void PlayUIImpactFeedback(int) {}

}  // namespace mossbay::QZUtils
