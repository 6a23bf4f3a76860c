// Device and build facts, native system UI, notifications, permissions, the first-run flags,
// the click throttle and the ASCII MD5 helper of QZUtils. Main thread only.
//
// Values joined into an action's parameter with its separator ("|", "|||", ",") must not hold
// that separator: such a send is refused and logged, as are links with a scheme other than
// http, https or market.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/bridge/qz_utils.h"

namespace mossbay::QZUtils {

// The device-side disk-space helper and its method, "(Z)I": free space in whole MiB.
inline constexpr std::string_view kDiskSpaceClass = "qz.utils.DiskSpaceUtils";
inline constexpr std::string_view kCheckAvailableSpaceMethod = "CheckAvailableSpace";

// Preference keys of the first-run state.
inline constexpr std::string_view kFirstRunAfterInstall2Key = "isFirstRunAfterInstall2";
inline constexpr std::string_view kFirstRunAfterInstallKey = "isFirstRunAfterInstall";
inline constexpr std::string_view kNewOrvelAndroidNativeVersionKey =
    "IsNewOrvelAndroidNativeVersion";

// --- Start-up and first run ---

// Moves the first-run flags on (saving the preference store), then reports the native version.
void Start();
// True during the whole first session after installation.
bool IsFirstRunAfterInstall();
// Tells the device side this side's version; a "Y" answer stores 1 under
// "IsNewOrvelAndroidNativeVersion" (not saved here).
void SetOrvelNativeAndroidVersion(int version = 2);

// --- Device and build facts (null: the device side gave no answer) ---

std::optional<std::string> GetThisAppVerName();
std::optional<std::string> GetAppBundleID();
// Cached once non-null.
std::optional<std::string> GetDeviceType();
// Cached once non-null.
std::optional<std::string> GetPlatformStoreName();
std::optional<std::string> GetAnalyticsStyleDeviceType();
std::optional<std::string> GetDeviceOSFullname();
// The advertising id; the Android id when the first answer is exactly "".
std::optional<std::string> GetDeviceUID();
std::optional<std::string> GetLocaleCountryCode();
// True only for the answer "Y" (null is false).
bool IsNetworkAvailable();
bool IsWifiNetworkAvailable();
bool CheckPermission(std::string_view permission);
// Free storage in bytes; 0 when the helper gives no answer or a negative one.
std::int64_t CheckAvailableSpace();

// Other platforms' facts: fixed answers here.
bool HasIDFA();
bool IsIPhone();
bool IsIPad();
bool IsIPhone5();
bool IsIosLowPerformanceDevice();
bool IsIosLowPerformanceDeviceIPad2();
bool IsIosLowPerformanceDeviceIPad2Mini1();
bool IsIosRetina();
bool IsAuditPackage();
int getIOSDisplayScaleTimes();  // 1
int GetDeviceOSVersion();       // 0

// --- System UI and services ---

// Sends the trimmed URL; `openInApp` appends "|||1".
void OpenURL(std::string_view url, bool openInApp = false);
void SendEMail(std::string_view toAddress, std::string_view subject, std::string_view content = {},
               std::string_view attachment = {});
// Sends a prepared "to|subject|content|attachment" text as given.
void SendEMail(std::string_view allInOne);
// An OK dialog; empties the pending answer slot.
void ShowMessageBox(std::string_view titleAndMessage);
void ShowMessageBox(std::string_view title, std::string_view message);
// A yes/no dialog; `callback` receives (callbackTag, answer).
void ShowMessageBoxYesNo(std::string_view titleAndMessage, int callbackTag,
                         OnActionCallbackDelegate callback);
void ShowMessageBoxYesNo(std::string_view title, std::string_view message, int callbackTag,
                         OnActionCallbackDelegate callback);
void ShowARCamera(int callbackTag, std::string_view topFileName, bool topTouchAble = true,
                  bool topFullscreen = false, bool bgTouchAble = false, bool bgFullscreen = false,
                  OnActionCallbackDelegate callback = {}, bool cameraFrame = false,
                  std::string_view otherParams = {});
// The answer arrives as OnRequestCameraPermissionCallback(granted).
void RequestCameraPermission();
void RegisterNotification();
void ClearAllLocalNotifications();
// Local notifications are not delivered on this platform: both only work out what they would
// schedule.
void AddLocalNotification(std::string_view notifiText, float waitSecond,
                          bool clearAllNotifi = false,
                          std::string_view soundFileName = "notifi.mp3");
void AddCommonLocalNotifications(std::string_view morrowMsg, std::string_view day357Msg,
                                 std::string_view day468Msg);
// One of the "|||"-separated parts of `str`, chosen uniformly.
std::string getRandomString(std::string_view str);
void UmengEvent(std::string_view eventId, const std::vector<std::string>& values);
void GameCenterLogin();
void GameCenterShowLeaderBoard();
void GameCenterShowAchievement();
void GameCenterSubmitScore(std::int64_t score, std::string_view category);
void GameCenterSubmitAchievement(float percent, std::string_view achievement);
void ShowHuaweiSignInButton();
void HideHuaweiSignInButton();
void PlayUIImpactFeedback(int type);  // no effect here

// --- Helpers ---

// Throttle: true when `key` has no allowed click within the last `t` seconds of real time
// (refused clicks do not move the window).
bool CanClick(std::string_view key, float t = 0.5f);
bool CanClick(float t = 0.5f);
// MD5 of the text's ASCII bytes (non-ASCII characters as "?"), 32 upper-case hex digits.
std::string Md5(std::string_view input);

}  // namespace mossbay::QZUtils
