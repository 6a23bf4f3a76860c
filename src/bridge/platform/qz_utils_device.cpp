// Device and build facts, the first-run flags, the click throttle and the ASCII MD5.
#include "src/bridge/platform/qz_utils_device.h"

#include "src/bridge/platform/action_params.h"

#include <map>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/device/java_bridge.h"
#include "engine/storage/preference_store.h"
#include "src/bridge/platform/action_params.h"
#include "src/foundation/crypt/crypt_utils.h"

namespace mossbay::QZUtils {

namespace {

struct DeviceState {
  // The transparent std::less<> lets CanClick look up a string_view without building a
  // std::string. The values are seconds from RealtimeSinceStartup.
  std::map<std::string, double, std::less<>> canClickLastTime;  // s_canClickLastTimeMap
  std::optional<std::string> deviceType;                        // s_deviceType
  std::optional<std::string> storeName;                         // s_storeName
};

DeviceState& State() {
  return engine::StaticReset::Hold([] { return DeviceState{}; });
}

bool AnswerIsYes(int action, std::string_view param = {}) {
  return bridge_detail::AnswerIs(CallAction_Retstr(action, param), ACTION_RESULT_YES);
}

// Keeps the first non-null answer for the rest of the run.
std::optional<std::string> Cached(std::optional<std::string>& slot, int action) {
  // A null answer leaves the slot unset, so the next call asks again; an empty string counts as an
  // answer and is kept.
  if (!slot) slot = CallAction_Retstr(action);
  return slot;
}

constexpr std::int64_t kBytesPerMiB = 1024 * 1024;

}  // namespace

void Start() {
  engine::PreferenceStore& prefs = engine::PreferenceStore::Instance();
  // Two keys are needed to keep the first-run answer true for a whole session. First launch: the
  // "2" key is missing, reads as 1 and becomes 0, while the other key stays untouched. Second
  // launch: the "2" key reads 0, so the other key becomes 0 and IsFirstRunAfterInstall turns
  // false. Call this once per run, because a second call within the first session would already
  // end the first-run state.
  if (prefs.GetInt(kFirstRunAfterInstall2Key, 1) == 1) {
    prefs.SetInt(kFirstRunAfterInstall2Key, 0);
  } else {
    prefs.SetInt(kFirstRunAfterInstallKey, 0);
  }
  prefs.Save();
  SetOrvelNativeAndroidVersion(2);
}

bool IsFirstRunAfterInstall() {
  // A missing key reads as 1, so the answer is true until a Start call has stored 0.
  return engine::PreferenceStore::Instance().GetInt(kFirstRunAfterInstallKey, 1) == 1;
}

void SetOrvelNativeAndroidVersion(int version) {
  // Without a yes the stored value is left as it is; nothing here sets it back to 0.
  if (AnswerIsYes(_ACTION_RETSTR_ORVEL_ANDROID_NATIVE_VERSION, std::to_string(version))) {
    engine::PreferenceStore::Instance().SetInt(kNewOrvelAndroidNativeVersionKey, 1);
  }
}

std::optional<std::string> GetThisAppVerName() {
  return CallAction_Retstr(ACTION_RETSTR_GET_THISAPP_VERSION_NAME);
}
std::optional<std::string> GetAppBundleID() {
  return CallAction_Retstr(_ACTION_RETSTR_GET_ANDROID_PACKAGENAME);
}
std::optional<std::string> GetDeviceType() {
  return Cached(State().deviceType, ACTION_RETSTR_GET_DEVICE_TYPE);
}
std::optional<std::string> GetPlatformStoreName() {
  return Cached(State().storeName, _ACTION_RETSTR_GET_PLATFORM_STORE_NAME);
}
std::optional<std::string> GetAnalyticsStyleDeviceType() {
  return CallAction_Retstr(_ACTION_RETSTR_GET_ANALYTICS_STYLE_DEVICE);
}
std::optional<std::string> GetDeviceOSFullname() {
  return CallAction_Retstr(_ACTION_RETSTR_GET_DEVICE_OS_FULLNAME);
}
std::optional<std::string> GetLocaleCountryCode() {
  return CallAction_Retstr(_ACTION_RETSTR_LOCALE_COUNTRY_CODE);
}

std::optional<std::string> GetDeviceUID() {
  // The second question is sent only after an empty first answer, and its result is returned
  // unchanged, so it may itself be null or empty.
  std::optional<std::string> id = CallAction_Retstr(ACTION_RETSTR_GET_IDFA_ORIGINAL);
  // Only an explicit empty answer means "no advertising id"; null stays null.
  if (id && id->empty()) return CallAction_Retstr(ACTION_RETSTR_GET_IDFV_ORIGINAL);
  return id;
}

bool IsNetworkAvailable() {
  return AnswerIsYes(_ACTION_RETSTR_CHECK_NETWORK_AVAILABLE);
}
bool IsWifiNetworkAvailable() {
  return AnswerIsYes(_ACTION_RETSTR_CHECK_WIFI_AVAILABLE);
}
bool CheckPermission(std::string_view permission) {
  return AnswerIsYes(_ACTION_RETSTR_HAS_PERMISSION, permission);
}

std::int64_t CheckAvailableSpace() {
  const std::optional<std::int32_t> mib =
      engine::JavaBridge::CallStaticInt(kDiskSpaceClass, kCheckAvailableSpaceMethod, {true});
  // Null, zero and negative answers all become 0 before the conversion. The multiplication is done
  // in 64 bits because 2048 MiB is already 2147483648 bytes, one more than a 32-bit int can hold.
  if (!mib || *mib <= 0) return 0;
  // At most INT32_MAX MiB, about 2^51 bytes: no overflow in 64 bits.
  return std::int64_t{*mib} * kBytesPerMiB;
}

bool HasIDFA() {
  return false;
}
bool IsIPhone() {
  return false;
}
bool IsIPad() {
  return false;
}
bool IsIPhone5() {
  return false;
}
bool IsIosLowPerformanceDevice() {
  return false;
}
bool IsIosLowPerformanceDeviceIPad2() {
  return false;
}
bool IsIosLowPerformanceDeviceIPad2Mini1() {
  return false;
}
bool IsIosRetina() {
  return false;
}
bool IsAuditPackage() {
  return false;
}
int getIOSDisplayScaleTimes() {
  return 1;
}
int GetDeviceOSVersion() {
  return 0;
}

// Each key has its own window. With t = 0.5 and clicks at 10.0, 10.3 and 10.6 seconds, the first
// is allowed, the second is refused (0.3 elapsed) and the third is allowed, as it is measured from
// 10.0. A gap of exactly t is still refused.
bool CanClick(std::string_view key, float t) {
  const double now = engine::Time::RealtimeSinceStartup();
  auto& times = State().canClickLastTime;
  const auto it = times.find(key);
  // The first click on a key is allowed whatever t is, and it starts that key's window.
  if (it == times.end()) {
    times.emplace(std::string(key), now);
    return true;
  }
  // A refused click leaves the recorded time alone, so the window runs from the last allowed one.
  if (now - it->second <= t) return false;
  it->second = now;
  return true;
}

// Callers that give no key share this one, so an allowed click in one place can block a click in
// another.
bool CanClick(float t) {
  return CanClick("_default_", t);
}

std::string Md5(std::string_view input) {
  return CryptUtils::Md5(input, CryptUtils::TextEncoding::Ascii);
}

}  // namespace mossbay::QZUtils
