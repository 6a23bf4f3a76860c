// The facts and scripted answers of a simulated Android device, read from a JSON profile.
//
// Profile fields (all optional; absent ones keep the defaults below):
//   "model", "os", "version_name", "package_name"            strings
//   "version_code"                                           32-bit integer
//   "device_ids": {"advertising_id", "android_id"}           strings
//   "channel": {"name", "language"}                          strings
//   "network": "wifi" | "cellular" | "none"
//   "notch": {"has_notch": bool, "size": non-negative 32-bit integer}
//   "free_storage_bytes"                                     non-negative 64-bit integer
//   "classes": {"bridge", "channel", "ads", "disk_space"}    Java class names
//   "receiver"                                               name of the receiving object
//   "answers": {"<action>": string or null}                  String answers per action code
//   "callbacks": {"<action>": [{"tag": int, "value": string, "action": int}, ...]}
//   "cameras": [{"name": string, "front_facing": bool, "width", "height": 1..4096,
//                "rotation": 0 | 90 | 180 | 270}]   the device cameras (default: one rear, one
//                front)
//   "camera_authorized"                                      bool, the engine's camera permission
// An unknown field is an error, so a misspelt one never passes quietly.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Limits on what a profile may hold; larger profiles are refused before they are read.
inline constexpr std::size_t kMaxProfileBytes = 1 << 20;
inline constexpr std::size_t kMaxProfileAnswers = 4096;
inline constexpr std::size_t kMaxProfileCallbackActions = 1024;
inline constexpr std::size_t kMaxCallbacksPerAction = 64;

enum class NetworkState { None, Cellular, Wifi };

// One "Native_Callback" answer the device posts when it is sent an action.
struct CallbackAnswer {
  std::optional<std::int32_t> tag;     // absent: the tag of a callback-style call, else 0
  std::string value;                   // may be empty; never holds the field separator
  std::optional<std::int32_t> action;  // absent: the action that was sent

  bool operator==(const CallbackAnswer&) const = default;
};

// One camera of the device; its frames are a generated test pattern of this size.
struct CameraDeviceInfo {
  std::string name;
  bool frontFacing = false;
  std::int32_t width = 640;
  std::int32_t height = 480;
  std::int32_t rotation = 0;  // degrees the picture is turned

  bool operator==(const CameraDeviceInfo&) const = default;
};

inline constexpr std::size_t kMaxProfileCameras = 16;

struct DeviceClassNames {
  std::string bridge = "qz.utils.DUDorivurAndroidTessel";
  std::string channel = "qz.utils.ChannelUtils";
  std::string ads = "qz.utils.AdUtils";
  std::string diskSpace = "qz.utils.DiskSpaceUtils";
};

struct DeviceProfile {
  // Device and build facts; an absent text fact gives no answer to its action.
  std::optional<std::string> model;
  std::optional<std::string> os;
  std::optional<std::string> versionName;
  std::int32_t versionCode = 0;
  std::optional<std::string> packageName;
  std::optional<std::string> advertisingId;
  std::optional<std::string> androidId;
  std::optional<std::string> channelName;
  std::optional<std::string> channelLanguage;
  NetworkState network = NetworkState::Wifi;
  bool hasNotch = false;
  std::int32_t notchSize = 0;  // pixels
  std::int64_t freeStorageBytes = 0;

  DeviceClassNames classes;
  std::string receiver = "_DUDorivurTessel_";

  // Explicit String answers; they win over the facts. A null entry removes a fact's answer.
  std::map<std::int32_t, std::optional<std::string>> answers;
  std::map<std::int32_t, std::vector<CallbackAnswer>> callbacks;

  std::vector<CameraDeviceInfo> cameras{{"Camera 0", false}, {"Camera 1", true}};
  bool cameraAuthorized = true;
};

struct ProfileResult {
  std::optional<DeviceProfile> profile;  // set on success
  std::string error;                     // what was wrong and where, on failure

  bool ok() const { return profile.has_value(); }
};

// Reads a profile from JSON text. Never throws.
ProfileResult ParseDeviceProfile(std::string_view json);
// Reads a profile file (at most kMaxProfileBytes). Never throws.
ProfileResult ReadDeviceProfile(const std::filesystem::path& path);

// "wifi", "cellular", "none".
const char* NetworkStateName(NetworkState state);

}  // namespace engine
