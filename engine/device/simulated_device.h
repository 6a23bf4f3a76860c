// The simulated Android device side: answers the Java bridge's static calls from a profile,
// records every call, and posts answers and notifications to the receiving object by name.
//
// String answers come from one table keyed by action code (the bridge, channel and ad classes
// share one numbering space). The table starts from the profile's facts, then its "answers":
//   18 version name        64 "Y"/"N" any network   73 package name   104 "Y"/"N" Wi-Fi
//   105 advertising id     106 OS                   112 Android id    126 channel name
//   1402 channel language  1501 "Y"/"N" notch       1502 notch size in decimal
// A missing answer is null. Sending action N (by any action method) posts the scripted
// callback answers of N as "Native_Callback" messages, in order, delivered in the next frame.
//
// Thread-safe; messages go out through the sink, which defaults to engine::PostMessage.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/device/device_profile.h"
#include "engine/device/java_value.h"
#include "engine/device/native_callback.h"

namespace engine {

namespace detail {
enum class DeviceMethodKind;
}

class SimulatedDevice {
 public:
  // Receives every posted message: the receiver's object name, the message name, its text.
  using MessageSink =
      std::function<void(std::string_view objectName, std::string_view message, std::string arg)>;

  struct LoadResult {
    std::shared_ptr<SimulatedDevice> device;  // set on success
    std::string error;                        // set on failure
    bool ok() const { return device != nullptr; }
  };

  // The call record keeps this many calls; older ones are dropped first.
  static constexpr std::size_t kMaxRecordedCalls = 100000;

  static LoadResult LoadProfile(const std::filesystem::path& path);
  static LoadResult LoadProfileText(std::string_view json);

  explicit SimulatedDevice(DeviceProfile profile = {});

  // The facts as loaded, with the network and free storage as they are now.
  DeviceProfile Profile() const;
  NetworkState Network() const;
  // Also rewrites the answers to 64 and 104.
  void SetNetwork(NetworkState state);
  std::int64_t FreeStorageBytes() const;
  void SetFreeStorageBytes(std::int64_t bytes);

  // The String answer to `action`; null when there is none.
  std::optional<std::string> Answer(std::int32_t action) const;
  // Null removes the answer.
  void SetAnswer(std::int32_t action, std::optional<std::string> value);
  std::vector<CallbackAnswer> CallbackAnswers(std::int32_t action) const;
  // Replaces the callback answers of `action` (empty: none). False, and nothing changed, when
  // the list is longer than kMaxCallbacksPerAction or a value holds the field separator.
  bool SetCallbackAnswers(std::int32_t action, std::vector<CallbackAnswer> answers);

  std::string ReceiverName() const;
  void SetReceiverName(std::string name);
  // Null restores the default, engine::PostMessage.
  void SetMessageSink(MessageSink sink);

  // Posts a "Native_Callback" message with `text` as it stands (malformed texts included).
  void PostCallback(std::string text);
  // Posts the answer "<tag>#$#<value>#$#<action>"; false (logged) when `value` holds "#$#".
  bool PostCallback(std::int32_t tag, std::string_view value, std::int32_t action);
  // Posts any other message, e.g. kEnterBackgroundMessage with an empty text.
  void PostNotification(std::string_view message, std::string arg = {});

  // The bridge's entry: looks the method up by class, name and signature, answers it and
  // records it. Logs one warning for an unknown class or method.
  JavaCall CallStatic(std::string_view className, std::string_view method, const JavaArgs& args,
                      JavaType returns);

  // Every call so far, oldest first.
  std::vector<JavaCall> Calls() const;
  void ClearCalls();

 private:
  struct Post {
    std::string message;
    std::string text;
  };

  void Respond(detail::DeviceMethodKind kind, const JavaArgs& args, JavaCall& call,
               std::vector<Post>& posts);
  void QueueCallbacks(std::int32_t action, std::int32_t defaultTag, std::vector<Post>& posts) const;
  void Send(const std::vector<Post>& posts);
  void SetNetworkAnswers();

  mutable std::mutex mutex_;
  DeviceProfile profile_;
  std::map<std::int32_t, std::string> answers_;
  std::map<std::int32_t, std::vector<CallbackAnswer>> callbacks_;
  std::deque<JavaCall> calls_;
  MessageSink sink_;
};

}  // namespace engine
