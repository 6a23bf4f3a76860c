/*
 * Turns engine pointer events into began, moved, ended and click callbacks, keeping one record per
 * pointer id. A press creates the record and its entries in three side tables, drags update it,
 * the release reports it and the click reports and erases it. m_CurrentPointerId names the pointer
 * being handled, which is how BreakMoveAndEnd and IsDragOut know, inside a callback, which finger
 * is meant.
 */
#include "src/interaction/touch/touch_event_trigger.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/ui/pointer_event.h"

namespace mossbay {

using engine::Vec2;
using engine::Vec3;

// One reference shared by all triggers, built on first use and returned by reference so that
// InitEventSystem can assign it.
engine::Ref<engine::EventSystem>& TouchEventTrigger::currentEventSystem() {
  static engine::Ref<engine::EventSystem> system;
  return system;
}

TouchEventTrigger* TouchEventTrigger::Get(engine::SceneObject* object) {
  if (!object) return nullptr;
  if (auto* t = object->GetComponent<TouchEventTrigger>()) return t;
  return object->AddComponent<TouchEventTrigger>();
}

// The radius is a fixed share of the screen height: 2160 pixels and a sensitivity of 1.5 give 2 *
// 10 * 1.5 = 30 pixels.
float TouchEventTrigger::ClickRadius(int screenHeight, float sensitivity) {
  return static_cast<float>(screenHeight) / 1080.f * 10.f * sensitivity;
}

// The angle is taken from the height without its sign, 0 to 180, and the sign is put back
// afterwards: (-1, -1) gives 135 and then -135.
float TouchEventTrigger::DragOutDirection(Vec2 d) {
  const float angle = std::atan2(std::abs(d.y), d.x) * 180.f / static_cast<float>(M_PI);
  return d.y < 0 ? -angle : angle;
}

void TouchEventTrigger::OnCreate() {
  InitEventSystem();
  SetEventCamera(engine::Camera::Main());
}

void TouchEventTrigger::InitEventSystem() {
  auto& current = currentEventSystem();
  if (current.usable()) return;
  if (engine::EventSystem* es = engine::EventSystem::current()) {
    current = es;
    return;
  }
  // The next trigger finds the new one.
  engine::SceneObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
}

void TouchEventTrigger::SetEventCamera(engine::Camera* camera) {
  // Only graphic ray casters exist so far: nothing is added to the camera.
  m_EventCamera = camera;
}

void TouchEventTrigger::Clear() {
  onTouchBegan = nullptr;
  onTouchMoved = nullptr;
  onTouchEnded = nullptr;
  onClick = nullptr;
}

// Silences the current pointer until its next press. The click is suppressed too, since
// OnPointerClick tests the same flag. With no current pointer nothing is found and nothing
// changes.
void TouchEventTrigger::BreakMoveAndEnd() {
  auto it = m_BreakMoveAndEndDict.find(m_CurrentPointerId);
  if (it != m_BreakMoveAndEndDict.end()) it->second = true;
}

// False until the press has travelled past the click radius. Both bounds are included, so 45 to
// 135 matches an upward drag; a range around 180 needs two calls, one on each side of the sign
// change.
bool TouchEventTrigger::IsDragOut(float minValue, float maxValue) const {
  auto done = m_IsDragOutFinishedDict.find(m_CurrentPointerId);
  if (done == m_IsDragOutFinishedDict.end() || !done->second) return false;
  auto dir = m_DragOutDirectionDict.find(m_CurrentPointerId);
  if (dir == m_DragOutDirectionDict.end()) return false;
  return dir->second >= minValue && dir->second <= maxValue;
}

void TouchEventTrigger::ResetAllPointersData() {
  m_TouchEventDataDict.clear();
  m_BreakMoveAndEndDict.clear();
  m_IsDragOutFinishedDict.clear();
  m_DragOutDirectionDict.clear();
}

// The four tables share their keys, so an id has to leave all of them together.
void TouchEventTrigger::ResetPointerData(int pointerId) {
  m_TouchEventDataDict.erase(pointerId);
  m_BreakMoveAndEndDict.erase(pointerId);
  m_IsDragOutFinishedDict.erase(pointerId);
  m_DragOutDirectionDict.erase(pointerId);
}

// A pointer that has a record always passes. One without a record is held back while another
// pointer has one, unless overlap is allowed.
bool TouchEventTrigger::Gated(int pointerId) const {
  return !allowOverlapMultiFinger && !m_TouchEventDataDict.count(pointerId) &&
         !m_TouchEventDataDict.empty();
}

bool TouchEventTrigger::Broken(int pointerId) const {
  auto it = m_BreakMoveAndEndDict.find(pointerId);
  return it != m_BreakMoveAndEndDict.end() && it->second;
}

bool TouchEventTrigger::WorldOf(const engine::PointerEventData& e, Vec3* world) const {
  // Overlay canvases press without a camera: the main camera stands in, and without one the
  // event is dropped rather than converted through nothing.
  const engine::Camera* camera = e.pressEventCamera();
  if (!camera) camera = engine::Camera::Main();
  if (!camera) return false;
  const engine::Transform* ct = camera->transform();
  // Depth is measured along the camera's forward axis, not as a straight distance: an object 10
  // ahead and 3 to the side has depth 10.
  const float depth = glm::dot(ct->forward(), transform()->position() - ct->position());
  *world = camera->ScreenToWorldPoint(Vec3(e.position, depth));
  // A point that is not finite drops the event, which keeps it out of the stored positions and
  // later deltas.
  return std::isfinite(world->x) && std::isfinite(world->y) && std::isfinite(world->z);
}

void TouchEventTrigger::Call(const TouchEventDelegate& d, const TouchEventData& data) {
  // An empty delegate is skipped because calling an empty std::function throws.
  if (d) d(sceneObject(), data);  // a copy: what the callback changes is not kept
}

void TouchEventTrigger::OnPointerDown(engine::PointerEventData& e) {
  // The first finger down clears records left by presses that never reached a click. This must
  // come before the gate, which those records would otherwise close.
  if (engine::Input::TouchCount() <= 1) ResetAllPointersData();
  if (Gated(e.pointerId)) return;
  Vec3 world;
  if (!WorldOf(e, &world)) return;
  TouchEventData d;
  // Last and began positions start at the press point, so the first drag's delta is measured from
  // there.
  d.screenPosition = d.lastScreenPosition = d.touchBeganPositionOnScreen = e.position;
  d.worldPosition = d.lastWorldPostion = d.touchBeganPositionInWorld = world;
  d.touchBeganOffsetInWorld = world - transform()->position();
  // The record shares ownership of the event data, so the event must itself be owned by a
  // shared_ptr.
  d.pointerEventData = e.shared_from_this();
  d.trigger = this;
  // All tables and the current id are set before the callback, so that BreakMoveAndEnd called from
  // onTouchBegan finds its entry.
  m_TouchEventDataDict[e.pointerId] = d;
  m_BreakMoveAndEndDict[e.pointerId] = false;
  m_IsDragOutFinishedDict[e.pointerId] = false;
  m_DragOutDirectionDict[e.pointerId] = 0;
  m_CurrentPointerId = e.pointerId;
  Call(onTouchBegan, d);
}

void TouchEventTrigger::OnDrag(engine::PointerEventData& e) {
  if (Gated(e.pointerId) || m_TouchEventDataDict.empty()) return;
  auto it = m_TouchEventDataDict.find(e.pointerId);
  if (it == m_TouchEventDataDict.end()) return;
  Vec3 world;
  if (!WorldOf(e, &world)) return;
  const int id = e.pointerId;
  {
    TouchEventData& d = it->second;
    d.screenPosition = e.position;
    d.worldPosition = world;
    // Deltas are taken against the last positions, which move on only after the callback: from 100
    // to 112 gives 12, and then 112 becomes the last position. A broken pointer is still tracked
    // this way.
    d.deltaOnScreen = d.screenPosition - d.lastScreenPosition;
    d.deltaInWorld = d.worldPosition - d.lastWorldPostion;
    d.pointerEventData = e.shared_from_this();
  }
  m_CurrentPointerId = id;
  if (!Broken(id)) Call(onTouchMoved, it->second);
  // The callback may have cleared the tables.
  it = m_TouchEventDataDict.find(id);
  if (it == m_TouchEventDataDict.end()) return;
  TouchEventData& d = it->second;
  d.lastScreenPosition = d.screenPosition;
  d.lastWorldPostion = d.worldPosition;
  // Decided once per press, so the direction stays that of the first crossing. At 1080 pixels and
  // sensitivity 1, a move of (6, 8) has length 10 and fixes about 53 degrees. The callback above
  // has already run, so it sees the result from the next move on.
  if (!m_IsDragOutFinishedDict[id]) {
    const Vec2 moved = d.screenPosition - d.touchBeganPositionOnScreen;
    if (glm::length(moved) >= ClickRadius(engine::Screen::Height(), dragOutSensitivity)) {
      m_IsDragOutFinishedDict[id] = true;
      m_DragOutDirectionDict[id] = DragOutDirection(moved);
    }
  }
}

void TouchEventTrigger::OnPointerUp(engine::PointerEventData& e) {
  if (Gated(e.pointerId) || m_TouchEventDataDict.empty()) return;
  m_CurrentPointerId = e.pointerId;
  auto it = m_TouchEventDataDict.find(e.pointerId);
  // The record is kept for the click that may follow, and holds the position of the last press or
  // drag event.
  if (it != m_TouchEventDataDict.end() && !Broken(e.pointerId)) Call(onTouchEnded, it->second);
}

void TouchEventTrigger::OnPointerClick(engine::PointerEventData& e) {
  if (Gated(e.pointerId) || m_TouchEventDataDict.empty()) return;
  m_CurrentPointerId = e.pointerId;
  auto it = m_TouchEventDataDict.find(e.pointerId);
  if (it != m_TouchEventDataDict.end() && !Broken(e.pointerId)) {
    // Copied so that the callback can clear the tables without touching the data in use.
    const TouchEventData d = it->second;
    // Compares the end points, not the path travelled. A distance equal to the radius is no longer
    // a click, matching the test in OnDrag.
    const float moved = glm::length(d.screenPosition - d.touchBeganPositionOnScreen);
    if (moved < ClickRadius(engine::Screen::Height(), dragOutSensitivity)) Call(onClick, d);
  }
  // Runs whether or not the click was reported, so this pointer's record no longer holds back
  // other fingers.
  ResetPointerData(e.pointerId);
  m_CurrentPointerId = kNoPointer;
}

}  // namespace mossbay
