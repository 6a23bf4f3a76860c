/*
 * Follows one mouse press from down to release and reports it as named messages. OnUpdate routes
 * the frame to Press, Move or Release. Press creates the TouchEvent that the other two update, and
 * Deliver sends it out. The press lasts while m_isTouchDown is set; Release clears all of its
 * state, so the next press starts afresh.
 */
#include "src/interaction/pointer/game_view_input_manager.h"

#include "engine/core/log.h"
#include "engine/core/message.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics2d/collider2d.h"
#include "engine/physics2d/physics2d.h"
#include "src/interaction/pointer/input_tool.h"

namespace mossbay {

void GameViewInputManager::OnStart() {
  if (!raycastCamera.usable()) raycastCamera = engine::Camera::Main();
}

bool GameViewInputManager::MouseWorld(engine::Vec3* out) {
  engine::Camera* cam = raycastCamera.get();
  if (!cam || !cam->IsActiveAndEnabled()) {
    engine::Log::Warning("GameViewInputManager: no camera to convert the pointer; ignored",
                         sceneObject());
    return false;
  }
  *out = cam->ScreenToWorldPoint(engine::Vec3(engine::Input::MousePosition(), 0));
  return true;
}

engine::Collider2D* GameViewInputManager::Probe(engine::Vec3 world) const {
  return engine::Physics2D::OverlapPoint(engine::Vec2(world), layerMask);
}

void GameViewInputManager::OnUpdate() {
  const bool overUi = isCheckOnTGUI && InputTool::CheckMouseOnUI();
  // A release over UI still ends the press, so no object stays pressed.
  if (overUi && !(m_isTouchDown && engine::Input::GetMouseButtonUp(0))) return;
  if (engine::Input::TouchCount() > 1) return;
  if (engine::Input::GetMouseButtonDown(0)) {
    Press();
  } else if (!m_isTouchDown) {
    return;
  } else if (engine::Input::GetMouseButtonUp(0)) {
    Release(overUi);
    return;
  }
  if (m_isTouchDown && m_event && engine::Input::GetMouseButton(0)) Move();
}

void GameViewInputManager::Press() {
  engine::Vec3 world;
  // Converted first, so without a camera no press begins and no state changes.
  if (!MouseWorld(&world)) return;
  m_isTouchDown = true;
  m_touchTimeDelta = engine::Time::RealtimeSinceStartup();
  m_event = std::make_shared<TouchEvent>();
  m_event->pressPosition = m_event->position = world;
  m_touchTarget = Probe(world);
  // A press on empty space sends no OnDown but still keeps its event, so OnMove, OnClickNone and
  // OnUp can follow.
  if (m_touchTarget.usable()) {
    m_event->pressObject = m_touchTarget->sceneObject();
    Deliver("OnDown");
  }
}

void GameViewInputManager::Move() {
  engine::Vec3 world;
  if (!MouseWorld(&world)) return;
  auto keep = m_event;
  // Taken before position is overwritten: moving from x 2 to x 5 gives 3.
  keep->detal = world - keep->position;
  keep->position = world;
  engine::Collider2D* c = Probe(world);
  keep->pointerOnObject = c ? c->sceneObject() : nullptr;
  Deliver("OnMove");
}

void GameViewInputManager::Release(bool overUi) {
  m_isTouchDown = false;
  auto keep = m_event;
  engine::Vec3 world;
  if (keep && MouseWorld(&world)) {
    keep->position = world;
    engine::Collider2D* c = Probe(world);
    // With clickDelta at 0.5, a press at 10.0 seconds released at 10.3 can be a click; released at
    // 10.6 it gets OnUp alone.
    const bool quick = engine::Time::RealtimeSinceStartup() - m_touchTimeDelta < clickDelta;
    if (c) {
      keep->pointerOnObject = c->sceneObject();
      // A click needs the release over the object that was pressed, and not over UI.
      if (!overUi && quick && keep->pressObject == keep->pointerOnObject) Deliver("OnClick");
    } else {
      if (!overUi && quick && !keep->pressObject.get()) Deliver("OnClickNone");
      keep->pointerOnObject = nullptr;
    }
  }
  // Sent after any click, and also when the release was slow, over UI or without a camera, so a
  // press that began is always closed.
  if (keep) Deliver("OnUp");
  m_touchTimeDelta = 0;
  m_event.reset();
  m_touchTarget.reset();
}

void GameViewInputManager::Deliver(const char* message) {
  // Receivers may end this component or the objects; the payload is held by the call.
  std::shared_ptr<TouchEvent> e = m_event;
  if (!e) return;
  const engine::MessageArg arg = engine::Ref<engine::Object>(e.get());
  // A set receiver takes the messages instead of the objects, not in addition to them.
  if (messageReceiver.usable()) {
    engine::Send(messageReceiver.get(), message, arg);
    return;
  }
  // Copied before sending, because a receiver may change the event. The pressed object is told as
  // well when the pointer has left it, so it still hears OnUp; if both are the same object it gets
  // one message.
  engine::Ref<engine::SceneObject> on = e->pointerOnObject, press = e->pressObject;
  if (on.usable()) engine::Send(on.get(), message, arg);
  if (press.usable() && press != on) engine::Send(press.get(), message, arg);
}

}  // namespace mossbay
