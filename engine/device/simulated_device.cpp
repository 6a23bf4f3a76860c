/*
 * Plays the device by folding a profile into two tables, String answers and callback lists, both
 * keyed by action code. A static call is looked up, answered and recorded under mutex_, while the
 * messages it causes are only collected. They are sent after the lock is released, so a sink can
 * call back into the device. Private helpers that touch the tables take no lock themselves and
 * rely on the caller's.
 */
#include "engine/device/simulated_device.h"

#include <algorithm>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/message.h"
#include "engine/device/device_methods.h"

namespace engine {
namespace {

// Actions whose answers the profile's facts give.
constexpr std::int32_t kActionVersionName = 18;
constexpr std::int32_t kActionNetworkAvailable = 64;
constexpr std::int32_t kActionPackageName = 73;
constexpr std::int32_t kActionWifiAvailable = 104;
constexpr std::int32_t kActionAdvertisingId = 105;
constexpr std::int32_t kActionOsName = 106;
constexpr std::int32_t kActionAndroidId = 112;
constexpr std::int32_t kActionChannelName = 126;
constexpr std::int32_t kActionChannelLanguage = 1402;
constexpr std::int32_t kActionIsNotchScreen = 1501;
constexpr std::int32_t kActionNotchWidth = 1502;

constexpr std::int64_t kMiB = 1024 * 1024;

const char* YesNo(bool yes) {
  return yes ? "Y" : "N";
}

void DefaultSink(std::string_view objectName, std::string_view message, std::string arg) {
  PostMessage(objectName, message, std::move(arg));
}

// One bad value refuses the whole list; an empty list is valid.
bool ValidCallbacks(const std::vector<CallbackAnswer>& answers) {
  return answers.size() <= kMaxCallbacksPerAction &&
         std::all_of(answers.begin(), answers.end(),
                     [](const CallbackAnswer& a) { return IsCallbackFieldValid(a.value); });
}

// Fills either the device or the error, never both, so LoadResult::ok() can test the pointer
// alone.
SimulatedDevice::LoadResult FromProfile(ProfileResult result) {
  SimulatedDevice::LoadResult out;
  if (result.ok()) {
    out.device = std::make_shared<SimulatedDevice>(std::move(*result.profile));
  } else {
    out.error = std::move(result.error);
  }
  return out;
}

}  // namespace

SimulatedDevice::LoadResult SimulatedDevice::LoadProfile(const std::filesystem::path& path) {
  return FromProfile(ReadDeviceProfile(path));
}

SimulatedDevice::LoadResult SimulatedDevice::LoadProfileText(std::string_view json) {
  return FromProfile(ParseDeviceProfile(json));
}

SimulatedDevice::SimulatedDevice(DeviceProfile profile) : profile_(std::move(profile)) {
  // The pointers go to profile_, not to the constructor's parameter, which has already been moved
  // from.
  const std::pair<std::int32_t, const std::optional<std::string>*> facts[] = {
      {kActionVersionName, &profile_.versionName},
      {kActionPackageName, &profile_.packageName},
      {kActionAdvertisingId, &profile_.advertisingId},
      {kActionOsName, &profile_.os},
      {kActionAndroidId, &profile_.androidId},
      {kActionChannelName, &profile_.channelName},
      {kActionChannelLanguage, &profile_.channelLanguage},
  };
  for (const auto& [action, fact] : facts) {
    // An absent fact leaves no entry and so answers null, whereas a fact that is present but empty
    // answers with an empty string.
    if (*fact) answers_[action] = **fact;
  }
  SetNetworkAnswers();
  answers_[kActionIsNotchScreen] = YesNo(profile_.hasNotch);
  answers_[kActionNotchWidth] = std::to_string(profile_.notchSize);
  // Runs after the facts so that explicit entries win: with Wi-Fi on, an entry 64 of "N" replaces
  // the "Y" just written. A null entry for 1501 removes an answer that would otherwise exist for
  // every profile.
  for (auto& [action, value] : profile_.answers) {
    if (value) {
      answers_[action] = *value;
    } else {
      answers_.erase(action);
    }
  }
  // A profile built in code may skip the checks the JSON reader makes.
  for (auto& [action, list] : profile_.callbacks) {
    // A refused list affects only its own action; the remaining ones are still taken over.
    if (ValidCallbacks(list)) {
      callbacks_[action] = list;
    } else {
      Log::Warning("Simulated device: callback answers of action " + std::to_string(action) +
                   " refused");
    }
  }
}

// Later SetAnswer and SetCallbackAnswers calls don't show up here, as they change the working
// tables and not the profile.
DeviceProfile SimulatedDevice::Profile() const {
  std::lock_guard lock(mutex_);
  return profile_;
}

NetworkState SimulatedDevice::Network() const {
  std::lock_guard lock(mutex_);
  return profile_.network;
}

void SimulatedDevice::SetNetwork(NetworkState state) {
  std::lock_guard lock(mutex_);
  profile_.network = state;
  SetNetworkAnswers();
}

// The caller holds mutex_, except the constructor, where no other thread can reach the object yet.
// Wi-Fi gives "Y" for 64 and 104, cellular "Y" and "N", none "N" and "N". Both entries are
// overwritten, including ones set by SetAnswer or by the profile's answers.
void SimulatedDevice::SetNetworkAnswers() {
  answers_[kActionNetworkAvailable] = YesNo(profile_.network != NetworkState::None);
  answers_[kActionWifiAvailable] = YesNo(profile_.network == NetworkState::Wifi);
}

std::int64_t SimulatedDevice::FreeStorageBytes() const {
  std::lock_guard lock(mutex_);
  return profile_.freeStorageBytes;
}

void SimulatedDevice::SetFreeStorageBytes(std::int64_t bytes) {
  std::lock_guard lock(mutex_);
  // A negative amount is stored as 0.
  profile_.freeStorageBytes = std::max<std::int64_t>(bytes, 0);
}

std::optional<std::string> SimulatedDevice::Answer(std::int32_t action) const {
  std::lock_guard lock(mutex_);
  auto it = answers_.find(action);
  if (it == answers_.end()) return std::nullopt;
  return it->second;
}

// A value set for 64 or 104 lasts only until the next SetNetwork.
void SimulatedDevice::SetAnswer(std::int32_t action, std::optional<std::string> value) {
  std::lock_guard lock(mutex_);
  if (value) {
    answers_[action] = std::move(*value);
  } else {
    answers_.erase(action);
  }
}

std::vector<CallbackAnswer> SimulatedDevice::CallbackAnswers(std::int32_t action) const {
  std::lock_guard lock(mutex_);
  auto it = callbacks_.find(action);
  return it == callbacks_.end() ? std::vector<CallbackAnswer>{} : it->second;
}

bool SimulatedDevice::SetCallbackAnswers(std::int32_t action, std::vector<CallbackAnswer> answers) {
  // Checked before locking, since only the argument is read, and a refusal leaves the old list in
  // place.
  if (!ValidCallbacks(answers)) {
    Log::Warning("Simulated device: callback answers of action " + std::to_string(action) +
                 " refused");
    return false;
  }
  std::lock_guard lock(mutex_);
  if (answers.empty()) {
    callbacks_.erase(action);
  } else {
    callbacks_[action] = std::move(answers);
  }
  return true;
}

std::string SimulatedDevice::ReceiverName() const {
  std::lock_guard lock(mutex_);
  return profile_.receiver;
}

void SimulatedDevice::SetReceiverName(std::string name) {
  std::lock_guard lock(mutex_);
  profile_.receiver = std::move(name);
}

// A batch that Send has already begun keeps the sink it copied; the new one applies to later
// batches.
void SimulatedDevice::SetMessageSink(MessageSink sink) {
  std::lock_guard lock(mutex_);
  sink_ = std::move(sink);
}

void SimulatedDevice::PostCallback(std::string text) {
  Send({{std::string(kNativeCallbackMessage), std::move(text)}});
}

// Tag 3, value "ok" and action 18 go out as "3#$#ok#$#18" through the text overload, which makes
// no check of its own.
bool SimulatedDevice::PostCallback(std::int32_t tag, std::string_view value, std::int32_t action) {
  if (!IsCallbackFieldValid(value)) {
    Log::Warning("Simulated device: answer to action " + std::to_string(action) +
                 " not sent, its value holds the field separator");
    return false;
  }
  PostCallback(NativeCallbackText(tag, value, action));
  return true;
}

void SimulatedDevice::PostNotification(std::string_view message, std::string arg) {
  Send({{std::string(message), std::move(arg)}});
}

// Call this without holding mutex_, which is not recursive and is locked here. Sink and receiver
// are copied once, so all posts of a batch go to the same receiver even if it is renamed
// meanwhile.
void SimulatedDevice::Send(const std::vector<Post>& posts) {
  MessageSink sink;
  std::string receiver;
  {
    std::lock_guard lock(mutex_);
    // Calling an empty std::function would throw, so the default takes its place here.
    sink = sink_ ? sink_ : MessageSink(DefaultSink);
    receiver = profile_.receiver;
  }
  for (const Post& post : posts) sink(receiver, post.message, post.text);
}

JavaCall SimulatedDevice::CallStatic(std::string_view className, std::string_view method,
                                     const JavaArgs& args, JavaType returns) {
  // Starts as a failed look-up with a null answer; only the branch that finds a method changes
  // that.
  JavaCall call{std::string(className), std::string(method), args, returns, std::nullopt, false};
  std::vector<Post> posts;
  std::string warning;
  {
    // One lock spans look-up, answer and record, so the order of the record matches the order in
    // which calls were answered.
    std::lock_guard lock(mutex_);
    const detail::MethodLookup lookup =
        detail::FindDeviceMethod(profile_.classes, className, method, args, returns);
    if (!lookup.classFound) {
      warning = "Java bridge: no class " + call.className + " for static method " + call.method +
                JavaSignature(args, returns);
    } else if (!lookup.method) {
      warning = "Java bridge: no static method " + call.method + JavaSignature(args, returns) +
                " on class " + call.className;
    } else {
      call.found = true;
      Respond(lookup.method->kind, args, call, posts);
    }
    // Dropping one before adding one keeps the record at or below the limit. Calls that found no
    // method are recorded too.
    if (calls_.size() >= kMaxRecordedCalls) calls_.pop_front();
    calls_.push_back(call);
  }
  // The warning is built under the lock but logged outside it, ahead of any sending.
  if (!warning.empty()) Log::Warning(warning);
  Send(posts);
  return call;
}

// Needs mutex_ held and arguments that already matched the method's signature, since std::get
// throws on another kind.
void SimulatedDevice::Respond(detail::DeviceMethodKind kind, const JavaArgs& args, JavaCall& call,
                              std::vector<Post>& posts) {
  using K = detail::DeviceMethodKind;
  // The signature matched, so the argument kinds are known.
  switch (kind) {
    case K::ActionVoid:
      QueueCallbacks(std::get<std::int32_t>(args[0]), 0, posts);
      break;
    case K::ActionString: {
      const std::int32_t action = std::get<std::int32_t>(args[0]);
      // An action without an entry leaves the answer null while found stays true, and its
      // callbacks are queued all the same.
      if (auto it = answers_.find(action); it != answers_.end()) call.answer = it->second;
      QueueCallbacks(action, 0, posts);
      break;
    }
    case K::ActionVoidCallback:
      // Only this kind carries a tag, as its second argument; the others pass 0.
      QueueCallbacks(std::get<std::int32_t>(args[0]), std::get<std::int32_t>(args[1]), posts);
      break;
    case K::AvailableSpace: {
      // Division drops a partial MiB: 1,572,864 bytes, or 1.5 MiB, answers 1. The cap is applied
      // in 64 bits, before the cast could lose high bits.
      const std::int64_t mib = profile_.freeStorageBytes / kMiB;
      call.answer = static_cast<std::int32_t>(
          std::min<std::int64_t>(mib, std::numeric_limits<std::int32_t>::max()));
      break;
    }
  }
}

// Needs mutex_ held and only appends to posts. For action 18 with default tag 7, a scripted "ok"
// without tag or action becomes "7#$#ok#$#18"; a scripted tag of 3 would replace the 7.
void SimulatedDevice::QueueCallbacks(std::int32_t action, std::int32_t defaultTag,
                                     std::vector<Post>& posts) const {
  auto it = callbacks_.find(action);
  if (it == callbacks_.end()) return;
  for (const CallbackAnswer& a : it->second) {
    posts.push_back(
        {std::string(kNativeCallbackMessage),
         NativeCallbackText(a.tag.value_or(defaultTag), a.value, a.action.value_or(action))});
  }
}

// Returns a copy, so later calls or ClearCalls don't alter what the caller holds.
std::vector<JavaCall> SimulatedDevice::Calls() const {
  std::lock_guard lock(mutex_);
  return {calls_.begin(), calls_.end()};
}

void SimulatedDevice::ClearCalls() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

}  // namespace engine
