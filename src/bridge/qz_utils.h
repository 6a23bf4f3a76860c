// The program's half of the device side's numbered-action interface: three send primitives, the
// decoder of "Native_Callback" answers, their dispatch to events and volume changes, the single
// pending-answer slot of callback-style sends, and the broadcast of named messages.
//
// QZUtils is a namespace: the other bridge headers add their operations to it (channel, ads,
// device data, files...). Everything runs on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/message.h"
#include "src/bridge/qz_action_codes.h"
#include "src/foundation/core/event.h"

namespace mossbay::QZUtils {

// The device-side class every send goes to.
inline constexpr std::string_view kDeviceClass = "qz.utils.DUDorivurAndroidTessel";
// Separator of the three fields of a callback message.
inline constexpr std::string_view ACTION_MESSAGE_SEPARATOR[] = {"#$#"};

using OnActionCallbackDelegate = std::function<void(int callbackTag, const std::string& value)>;
using RewardVideoCallbackDelegate =
    std::function<void(const std::string& getFreeLockKey, int rewarded)>;
using OfferwallCallbackDelegate = std::function<void(int credits)>;
using ShareResultCallbackDelegate = std::function<void(bool result, const std::string& msg)>;
using ChartboostParentControlCallbackDelegate = std::function<void()>;
using MoreGameButtonClickedCallbackDelegate = std::function<void()>;
using MoreGameDialogClickedCallbackDelegate = std::function<void()>;
using RateClickedCallbackDelegate = std::function<void()>;

// Raised by the dispatch (see HandleActionCallback).
extern Event<const std::string&, int> OnGetFreeRewardVideoCallback;  // 53
extern Event<const std::string&, int> OnGetFreeRewardVideoStart;     // 54
extern Event<const std::string&, int> OnGetFreeRewardVideoClose;     // 55
extern Event<> OnInterstitialStart;                                  // 119
extern Event<> OnInterstitialStop;                                   // 120
extern Event<> OnInterstitialFail;                                   // 121
extern Event<int> OnAdsClick;                                        // 122
extern Event<> OnShowGDPRDialog;                                     // 131
extern Event<> OnFeedListShow;                                       // 141
extern Event<> OnFeedListHide;                                       // 142
extern Event<> OnMoreGameButtonClickedCallback;                      // 74
extern Event<> OnChartboostParentControlCallback;                    // 81
extern Event<> OnMoreGameDialogClickedCallback;                      // 84
extern Event<> OnRateClickedCallback;                                // 87
extern Event<int> OnOfferwallCallback;                               // 91
extern Event<bool, const std::string&> OnShareResultCallback;        // 999
extern Event<bool> OnRequestCameraPermissionCallback;                // 6002

// Values of the last answers of their kind; scripts read and write them.
extern std::string interstitialSource;   // 119, 120
extern std::string rewardedVideoSource;  // 53, 54, 55
extern std::string adClickSource;        // 122

// Reward-video state: the key most recently started, and per key whether the device side
// reported the reward for it in this run.
extern std::string s_lastWatchGetFreeLockKey;
extern std::map<std::string, bool, std::less<>> s_getFreeUnlockedMap;

// The pending answer handler of the last callback-style send (empty when none).
const OnActionCallbackDelegate& last_callback_delegate();

// Fire-and-forget send; logs "android_callaction_void: <action>, param:<param>" afterwards.
void CallAction_Void(int actiontype, std::string_view param = {});
// Synchronous question; the device side's answer unchanged, null when it gives none.
std::optional<std::string> CallAction_Retstr(int actiontype, std::string_view param = {});
// Stores `callbackDelegate` as the pending handler (an empty one empties the slot), then sends.
void CallAction_Void_Callback(int actiontype, int callbackTag, std::string_view param = {},
                              OnActionCallbackDelegate callbackDelegate = {});

// Entry of the device side's answers: "<tag>#$#<value>#$#<action>".
void Native_Callback(std::string_view param);
// The dispatch table; true when `action` is one of the handled codes.
bool HandleActionCallback(int tag, const std::string& value, int action);

// Sends the engine message `funcName` to every active scene object; no receiver is required.
void Broadcast(std::string_view funcName);
void Broadcast(std::string_view funcName, const engine::MessageArg& param);

}  // namespace mossbay::QZUtils
