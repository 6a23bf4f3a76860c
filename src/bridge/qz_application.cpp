/*
 * Keeps one accepted application object and passes engine messages on to the bridge.
 * RegisterApplicationTypes binds the message names to methods and has to run before the engine can
 * deliver them by name. On creation SuperOnAwake either stores the instance in the shared slot or
 * destroys its scene object. After that, text answers go to QZUtils, and background and foreground
 * messages become events for subscribers.
 */
#include "src/bridge/qz_application.h"

#include <string>
#include <variant>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/device/native_callback.h"
#include "src/bridge/audio/qz_sound2d.h"
#include "src/bridge/capture/qz_utils_capture.h"
#include "src/bridge/launch/launch_scene_script.h"
#include "src/bridge/qz_utils.h"

namespace mossbay {

namespace {

engine::Ref<QZApplication>& Accepted() {
  return engine::StaticReset::Hold([] { return engine::Ref<QZApplication>{}; });
}

}  // namespace

QZApplication* QZApplication::AppInstance() {
  return Accepted().get();
}

void QZApplication::OnCreate() {
  // Renamed before the check, so a rejected duplicate carries the name until it goes.
  sceneObject()->SetName(engine::kDefaultReceiverName);
  // Virtual, so an override that leaves out the base version also leaves AppInstance without this
  // instance.
  SuperOnAwake();
}

void QZApplication::OnStart() {
  SuperOnStart();
}

void QZApplication::OnLateUpdate() {
  QZUtils::LateUpdateAppendWatermark();
}

void QZApplication::SuperOnAwake() {
  // Tested before anything is set up: the early return keeps a duplicate from replacing the slot
  // or adding a second QZSound2D.
  if (Accepted().usable()) {
    engine::Log::Error(
        "DUDorivur: There can be only one instance for QZApplication. This gameObject would be "
        "destroyed");
    engine::Destroy(sceneObject());
    return;
  }
  engine::Application::SetTargetFrameRate(60);
  Accepted() = this;
  sceneObject()->AddComponent<QZSound2D>();
  sceneObject()->KeepAcrossLoads();
}

void QZApplication::SuperOnStart() {
  OnApplicationStart();
}

void QZApplication::Native_Callback(const engine::MessageArg& param) {
  // An argument that holds anything but a string is ignored without a log line.
  if (const auto* text = std::get_if<std::string>(&param)) QZUtils::Native_Callback(*text);
}

void QZApplication::ApplicationDidEnterBackground() {
  onApplicationDidEnterBackground.Raise();
}

void QZApplication::ApplicationWillEnterForeground() {
  onApplicationWillEnterForeground.Raise();
}

void QZApplication::OnMoreGameEvent(MoreGameEvent e) {
  onMoreGameEventCallback.Raise(e);
}

void RegisterApplicationTypes() {
  RegisterSound2DTypes();
  RegisterLaunchSceneTypes();
  engine::Types::Register<QZApplication>("QZApplication")
      .Base<engine::Behaviour>()
      .Unique()
      .Message(std::string(engine::kNativeCallbackMessage), &QZApplication::Native_Callback)
      .Message(std::string(engine::kEnterBackgroundMessage),
               &QZApplication::ApplicationDidEnterBackground)
      .Message(std::string(engine::kEnterForegroundMessage),
               &QZApplication::ApplicationWillEnterForeground);
}

}  // namespace mossbay
