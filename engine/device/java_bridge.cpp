/*
 * Keeps one device for the whole process behind a mutex and turns typed static calls into calls on
 * it. The public call methods go through Call, which fetches the device, forwards the class,
 * method, arguments and wanted answer kind, and hands back the raw answer. As then unpacks that
 * answer into the C++ type the caller asked for.
 */
#include "engine/device/java_bridge.h"

#include <mutex>

#include "engine/core/log.h"
#include "engine/device/simulated_device.h"

namespace engine {
namespace {

std::mutex& InstallMutex() {
  static std::mutex m;
  return m;
}

// The returned reference is guarded by InstallMutex, so hold that lock for as long as the
// reference is used.
std::shared_ptr<SimulatedDevice>& Installed() {
  static std::shared_ptr<SimulatedDevice> device;
  return device;
}

std::optional<JavaValue> Call(std::string_view className, std::string_view method,
                              const JavaArgs& args, JavaType returns, bool* found = nullptr) {
  // This copy keeps the device alive through the call even if another thread installs a different
  // one. The install lock is already released here, so code run by the call may use InstallDevice
  // or Device itself.
  std::shared_ptr<SimulatedDevice> device = JavaBridge::Device();
  if (!device) {
    Log::Warning("Java bridge: no device to call " + std::string(className) + "." +
                 std::string(method));
    if (found) *found = false;
    return std::nullopt;
  }
  JavaCall call = device->CallStatic(className, method, args, returns);
  if (found) *found = call.found;
  return std::move(call.answer);
}

// Takes the exact alternative without converting: an int answer read as bool gives null, not true.
template <class T>
std::optional<T> As(std::optional<JavaValue> answer) {
  if (!answer) return std::nullopt;
  if (T* v = std::get_if<T>(&*answer)) return std::move(*v);
  return std::nullopt;
}

}  // namespace

void JavaBridge::InstallDevice(std::shared_ptr<SimulatedDevice> device) {
  std::lock_guard lock(InstallMutex());
  Installed() = std::move(device);
}

std::shared_ptr<SimulatedDevice> JavaBridge::Device() {
  std::lock_guard lock(InstallMutex());
  return Installed();
}

bool JavaBridge::CallStatic(std::string_view className, std::string_view method,
                            const JavaArgs& args) {
  // Success has to come from this flag, since a void method that was found also answers null.
  bool found = false;
  Call(className, method, args, JavaType::Void, &found);
  return found;
}

std::optional<std::string> JavaBridge::CallStaticString(std::string_view className,
                                                        std::string_view method,
                                                        const JavaArgs& args) {
  return As<std::string>(Call(className, method, args, JavaType::String));
}

std::optional<std::int32_t> JavaBridge::CallStaticInt(std::string_view className,
                                                      std::string_view method,
                                                      const JavaArgs& args) {
  return As<std::int32_t>(Call(className, method, args, JavaType::Int));
}

std::optional<bool> JavaBridge::CallStaticBool(std::string_view className, std::string_view method,
                                               const JavaArgs& args) {
  return As<bool>(Call(className, method, args, JavaType::Bool));
}

}  // namespace engine
