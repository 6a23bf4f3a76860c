// Sends named messages ("OnDown", "OnMove", "OnUp", "OnClick", "OnClickNone") carrying a
// TouchEvent to the objects whose 2D colliders lie under the mouse, or to one set receiver.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"

namespace engine {
class Collider2D;
}

namespace mossbay {

// The payload of one press; a new one per press.
class TouchEvent : public engine::Object {
 public:
  engine::Vec3 pressPosition{0};
  engine::Vec3 position{0};
  engine::Vec3 detal{0};  // world movement since the previous move
  engine::Ref<engine::SceneObject> pressObject;
  engine::Ref<engine::SceneObject> pointerOnObject;
};

class GameViewInputManager : public engine::Behaviour {
 public:
  bool isCheckOnTGUI = true;
  int layerMask = ~0;
  engine::Ref<engine::Camera> raycastCamera;  // the main camera when unset
  engine::Ref<engine::SceneObject> messageReceiver;
  float clickDelta = 0.5f;

  void OnStart() override;
  void OnUpdate() override;

  bool isTouchDown() const { return m_isTouchDown; }
  const TouchEvent* touchEvent() const { return m_event.get(); }

 private:
  // The world point under the mouse; false (logged) without a camera.
  bool MouseWorld(engine::Vec3* out);
  engine::Collider2D* Probe(engine::Vec3 world) const;
  void Press();
  void Move();
  void Release(bool overUi);
  void Deliver(const char* message);

  std::shared_ptr<TouchEvent> m_event;
  bool m_isTouchDown = false;
  double m_touchTimeDelta = 0;
  engine::Ref<engine::Collider2D> m_touchTarget;
};

}  // namespace mossbay
