// The bridge to the Android runtime: static calls on a Java class by class and method name.
// On these machines the calls go to the installed SimulatedDevice, which plays the device side.
//
// Method table of the simulated device (class names come from its profile; the bridge class
// is "qz.utils.DUDorivurAndroidTessel", the others are set per build):
//
//   bridge class
//     "android_callaction_void"           (ILjava/lang/String;)V   action, param
//     "android_callaction_retstring"      (ILjava/lang/String;)Ljava/lang/String;
//                                                                  action, param -> answer/null
//     "android_callaction_void_callback"  (IILjava/lang/String;)V  action, tag, param; answers
//                                                                  come later as messages
//   channel helper class
//     "android_call_action_return_string" (ILjava/lang/String;)Ljava/lang/String;
//   ad helper class
//     "android_call_action_void"          (ILjava/lang/String;)V
//   disk-space helper class
//     "CheckAvailableSpace"               (Z)I   free storage in whole MiB, capped at INT_MAX
//
// Every action-taking method may make the device post its scripted "Native_Callback" answers
// for that action (see SimulatedDevice). A method is found by name and signature: a call whose
// arguments or answer kind differ finds no method, as on the Java side.
//
// An unknown class or method, or no installed device, logs one warning naming the class and
// the method and answers null. Calls are synchronous on the calling thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/device/java_value.h"

namespace engine {

class SimulatedDevice;

class JavaBridge {
 public:
  // Makes `device` the target of every call; null uninstalls. Shared with the caller.
  static void InstallDevice(std::shared_ptr<SimulatedDevice> device);
  static std::shared_ptr<SimulatedDevice> Device();

  // A void method; false when no such method was found (already logged).
  static bool CallStatic(std::string_view className, std::string_view method,
                         const JavaArgs& args = {});
  // A String method; null for a null answer or a failed look-up.
  static std::optional<std::string> CallStaticString(std::string_view className,
                                                     std::string_view method,
                                                     const JavaArgs& args = {});
  // An int method; null for a failed look-up.
  static std::optional<std::int32_t> CallStaticInt(std::string_view className,
                                                   std::string_view method,
                                                   const JavaArgs& args = {});
  // A boolean method; null for a failed look-up.
  static std::optional<bool> CallStaticBool(std::string_view className, std::string_view method,
                                            const JavaArgs& args = {});

 private:
  JavaBridge() = delete;
};

}  // namespace engine
