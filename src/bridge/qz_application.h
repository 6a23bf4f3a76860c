// The one persistent object the device side talks to. It renames its scene object to
// "_DUDorivurTessel_" so the device side's messages reach it, forwards "Native_Callback" answers
// to the dispatch, and turns background and foreground notifications into events. The first
// instance also fixes the frame rate, adds the audio manager and survives scene loads; any
// further instance destroys its own scene object. After every frame it runs the screenshot
// watermark step.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/message.h"
#include "engine/core/object.h"
#include "src/foundation/core/event.h"

namespace mossbay {

class QZApplication : public engine::Behaviour {
 public:
  enum class MoreGameEvent : std::int32_t { Show = 0, Close = 1, Selected = 2 };

  // The accepted instance; null until one has started up, or once its object is destroyed.
  static QZApplication* AppInstance();

  Event<> onApplicationDidEnterBackground;
  Event<> onApplicationWillEnterForeground;
  Event<MoreGameEvent> onMoreGameEventCallback;

  // Device-side messages.
  void Native_Callback(const engine::MessageArg& param);
  virtual void ApplicationDidEnterBackground();
  virtual void ApplicationWillEnterForeground();
  virtual void OnMoreGameEvent(MoreGameEvent e);

  void OnCreate() override;
  void OnStart() override;
  // After every frame's updates: the screenshot watermark step.
  void OnLateUpdate() override;

 protected:
  virtual void SuperOnAwake();
  virtual void SuperOnStart();
  virtual void OnApplicationStart() {}
};

// Registers QZApplication with the type registry (and the audio manager it adds, and the
// launch scene's splash and panel switch).
void RegisterApplicationTypes();

}  // namespace mossbay
