// The send primitives, the pending-answer slot, the answer decoder and the broadcast.
#include "src/bridge/qz_utils.h"

#include <limits>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/device/java_bridge.h"
#include "engine/device/native_callback.h"
#include "src/bridge/parse_int32.h"

namespace mossbay::QZUtils {

namespace {

// A callback value longer than this cannot be a real answer (the largest, a rating-offer record
// or a share message, is a few KiB); it is dropped before it is copied anywhere.
constexpr std::size_t kMaxCallbackBytes = 64 * 1024;

// One slot serves all callback sends and is not matched by tag. A new send replaces a handler that
// is still waiting, and a handler stays in place after its answer, so later answers reach it too.
struct PendingSlot {
  OnActionCallbackDelegate handler;
};

PendingSlot& Slot() {
  static PendingSlot slot;
  static const bool registered = [] {
    engine::StaticReset::Register(&slot, [] { slot.handler = nullptr; });
    return true;
  }();
  (void)registered;
  return slot;
}

// Splits at every separator, keeping empty fields; stops counting past `limit` fields.
std::vector<std::string_view> SplitFields(std::string_view text, std::string_view sep,
                                          std::size_t limit) {
  // The views point into `text` and are valid only as long as it is. Empty text gives one empty
  // field.
  std::vector<std::string_view> out;
  std::size_t start = 0;
  // Yields at most limit + 1 fields: with a limit of 3, text of five fields stops after the
  // fourth. That is enough for the caller to see that the count is wrong without splitting the
  // rest.
  while (out.size() <= limit) {
    const std::size_t at = text.find(sep, start);
    if (at == std::string_view::npos) {
      out.push_back(text.substr(start));
      break;
    }
    out.push_back(text.substr(start, at - start));
    start = at + sep.size();
  }
  return out;
}

}  // namespace

Event<const std::string&, int> OnGetFreeRewardVideoCallback;
Event<const std::string&, int> OnGetFreeRewardVideoStart;
Event<const std::string&, int> OnGetFreeRewardVideoClose;
Event<> OnInterstitialStart;
Event<> OnInterstitialStop;
Event<> OnInterstitialFail;
Event<int> OnAdsClick;
Event<> OnShowGDPRDialog;
Event<> OnFeedListShow;
Event<> OnFeedListHide;
Event<> OnMoreGameButtonClickedCallback;
Event<> OnChartboostParentControlCallback;
Event<> OnMoreGameDialogClickedCallback;
Event<> OnRateClickedCallback;
Event<int> OnOfferwallCallback;
Event<bool, const std::string&> OnShareResultCallback;
Event<bool> OnRequestCameraPermissionCallback;

std::string interstitialSource;
std::string rewardedVideoSource;
std::string adClickSource;
std::string s_lastWatchGetFreeLockKey;
// The transparent std::less lets the map be searched with a string_view without building a
// std::string.
std::map<std::string, bool, std::less<>> s_getFreeUnlockedMap;

namespace {

// Tests start from the state of a fresh run.
const bool kResetRegistered = [] {
  // One registration, keyed by the first variable's address, resets all the events and variables
  // defined above. A new one needs its own line here, or its subscribers or value carry over into
  // the next test.
  engine::StaticReset::Register(&interstitialSource, [] {
    interstitialSource.clear();
    rewardedVideoSource.clear();
    adClickSource.clear();
    s_lastWatchGetFreeLockKey.clear();
    s_getFreeUnlockedMap.clear();
    for (Event<const std::string&, int>* e :
         {&OnGetFreeRewardVideoCallback, &OnGetFreeRewardVideoStart, &OnGetFreeRewardVideoClose}) {
      e->Clear();
    }
    for (Event<>* e : {&OnInterstitialStart, &OnInterstitialStop, &OnInterstitialFail,
                       &OnShowGDPRDialog, &OnFeedListShow, &OnFeedListHide,
                       &OnMoreGameButtonClickedCallback, &OnChartboostParentControlCallback,
                       &OnMoreGameDialogClickedCallback, &OnRateClickedCallback}) {
      e->Clear();
    }
    OnAdsClick.Clear();
    OnOfferwallCallback.Clear();
    OnShareResultCallback.Clear();
    OnRequestCameraPermissionCallback.Clear();
  });
  return true;
}();

}  // namespace

// Refers to the live slot, so the next callback send changes what the reference shows; copy it to
// keep the handler.
const OnActionCallbackDelegate& last_callback_delegate() {
  return Slot().handler;
}

void CallAction_Void(int actiontype, std::string_view param) {
  engine::JavaBridge::CallStatic(kDeviceClass, "android_callaction_void",
                                 {std::int32_t{actiontype}, std::string(param)});
  // Written after the call, so a line means that the call returned. The parameter goes into the
  // log in full.
  std::string line = "android_callaction_void: ";
  line += std::to_string(actiontype);
  line += ", param:";
  line += param;
  engine::Log::Info(line);
}

std::optional<std::string> CallAction_Retstr(int actiontype, std::string_view param) {
  // The answer comes back directly and bypasses Native_Callback. Null is passed on, so callers
  // must test for it before use.
  return engine::JavaBridge::CallStaticString(kDeviceClass, "android_callaction_retstring",
                                              {std::int32_t{actiontype}, std::string(param)});
}

void CallAction_Void_Callback(int actiontype, int callbackTag, std::string_view param,
                              OnActionCallbackDelegate callbackDelegate) {
  // The slot is taken before the call: a device side that answers at once finds the handler.
  Slot().handler = std::move(callbackDelegate);
  engine::JavaBridge::CallStatic(
      kDeviceClass, "android_callaction_void_callback",
      {std::int32_t{actiontype}, std::int32_t{callbackTag}, std::string(param)});
}

// Decodes one answer made of tag, value and action, in that order. With tag 7, value "Y" and
// action 3, HandleActionCallback gets all three first; if it returns false, the pending handler is
// called with 7 and "Y".
void Native_Callback(std::string_view param) {
  if (param.size() > kMaxCallbackBytes) {
    engine::Log::Warning("Native_Callback: dropped an answer of " + std::to_string(param.size()) +
                         " bytes");
    return;
  }
  const std::vector<std::string_view> fields = SplitFields(param, engine::kCallbackSeparator, 3);
  // Exactly three fields are required, so a value that itself contains the separator makes a
  // fourth and the answer is dropped without a log line. An empty value is accepted.
  if (fields.size() != 3) return;
  const std::optional<int> tag = bridge_detail::ParseInt32(fields[0]);
  const std::optional<int> action = bridge_detail::ParseInt32(fields[2]);
  if (!tag || !action) return;
  // Copied into a string of its own because the handlers take a std::string, while the fields only
  // view the incoming text.
  const std::string value(fields[1]);

  if (*action == _ACTION_BACK_WITH_NOTIFICATION) {
    // Only the first comma splits: "OnBack,a,b" broadcasts "OnBack" with the text "a,b". "OnBack,"
    // sends an empty text, and a value without a comma sends nothing.
    const std::size_t comma = value.find(',');
    if (comma == std::string::npos) return;
    QZUtils::Broadcast(std::string_view(value).substr(0, comma),
                       engine::MessageArg(value.substr(comma + 1)));
    return;
  }
  // True means the answer has been dealt with, and the pending handler is then not called.
  if (HandleActionCallback(*tag, value, *action)) return;
  // Copied first: the handler may make another callback-style send and replace the slot.
  if (OnActionCallbackDelegate handler = Slot().handler) handler(*tag, value);
}

void Broadcast(std::string_view funcName) {
  engine::Broadcast(funcName);
}

void Broadcast(std::string_view funcName, const engine::MessageArg& param) {
  engine::Broadcast(funcName, param);
}

}  // namespace mossbay::QZUtils
