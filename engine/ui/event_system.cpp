/*
 * Turns sampled input into handler calls on scene objects. Input runs a callback after sampling,
 * which has the current system process the touches and then, if no finger is active, the mouse.
 * Each pointer has a record that lasts across frames; it is ray cast first, and the top hit then
 * drives enter and exit, press, drag and release. Press stores the objects that drag and release
 * later use, so those steps depend on its results. Handlers may destroy objects or disable the
 * system, so targets are held as Refs and tested again before use.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/event_execute.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/ray_caster.h"

namespace engine {
namespace {

std::vector<EventSystem*>& Systems() {
  return StaticReset::Hold([] { return std::vector<EventSystem*>{}; });
}

// A plain function, so its address can serve as the input callback; it looks up the current system
// on each call and does nothing when there is none.
void ProcessCurrent() {
  if (EventSystem* es = EventSystem::current()) es->Process();
}

// Walks up from a and returns the first ancestor that b also lies under. Null for a missing object
// or separate trees, which makes the callers' walks run to the root.
SceneObject* CommonRoot(SceneObject* a, SceneObject* b) {
  if (!a || !b) return nullptr;
  for (Transform* t = a->transform(); t; t = t->parent()) {
    if (b->transform()->IsChildOf(t)) return t->sceneObject();
  }
  return nullptr;
}

// Overlays (no camera) come first, then cameras by depth, higher first.
float CameraRank(const RayCaster* m) {
  // A result without a module or camera ranks at 1e30, ahead of ordinary camera depths.
  const Camera* c = m ? m->eventCamera() : nullptr;
  return c ? c->depth : 1e30f;
}

}  // namespace

bool RaycastResult::valid() const {
  return object.usable() && module.usable();
}

Camera* PointerEventData::enterEventCamera() const {
  return pointerCurrentRaycast.valid() ? pointerCurrentRaycast.module->eventCamera() : nullptr;
}
Camera* PointerEventData::pressEventCamera() const {
  return pointerPressRaycast.valid() ? pointerPressRaycast.module->eventCamera() : nullptr;
}

EventSystem* EventSystem::current() {
  // The list is in enabling order, so when the first system is disabled the next usable one takes
  // over.
  for (EventSystem* es : Systems()) {
    if (es->IsActiveAndEnabled() && !es->IsMarkedForDestroy()) return es;
  }
  return nullptr;
}

void EventSystem::OnEnable() {
  auto& list = Systems();
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
  if (list.size() > 1)
    Log::Warning("More than one event system is enabled; only the first one works", sceneObject());
  // The callback is not removed on disable; it then finds another system or none. Setting it again
  // on each enable installs the same function.
  Input::SetAfterSample(&ProcessCurrent);
}

void EventSystem::OnDisable() {
  std::erase(Systems(), this);
  // Pointers in flight are let go: whatever they pressed or entered hears nothing more.
  pointers_.clear();
}

EventSystem::~EventSystem() {
  // Repeats the removal made on disable, so that the list cannot keep a dangling pointer; erasing
  // an absent entry has no effect.
  std::erase(Systems(), this);
}

bool EventSystem::IsPointerOverUi(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it != pointers_.end() && it->second->pointerEnter.usable();
}

// The caller shares ownership, so the record outlives its removal from the map when the finger
// lifts.
std::shared_ptr<PointerEventData> EventSystem::PointerData(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : it->second;
}

std::shared_ptr<PointerEventData> EventSystem::Pointer(int id, bool* created) {
  // Indexing inserts an empty slot for an unknown id, and that empty slot is how a new pointer is
  // recognised.
  auto& p = pointers_[id];
  *created = !p;
  if (!p) {
    p = std::make_shared<PointerEventData>();
    p->pointerId = id;
  }
  return p;
}

void EventSystem::RaycastAll(const PointerEventData& pointer,
                             std::vector<RaycastResult>& out) const {
  out.clear();
  // A caster may disable another from its test; walk a copy.
  const std::vector<RayCaster*> casters = RayCaster::All();
  for (RayCaster* c : casters) {
    Ref<RayCaster> ref(c);
    if (ref.usable() && c->IsActiveAndEnabled()) c->Raycast(pointer, out);
  }
  // Hits from different casters compare by camera rank, then by the casters' sort and render
  // priorities. Sorting layer and order follow, higher first. Depth counts only within one caster,
  // and the nearer hit wins what is left.
  std::stable_sort(out.begin(), out.end(), [](const RaycastResult& a, const RaycastResult& b) {
    const RayCaster* ma = a.module.get();
    const RayCaster* mb = b.module.get();
    if (ma != mb && ma && mb) {
      const float ca = CameraRank(ma), cb = CameraRank(mb);
      if (ca != cb) return ca > cb;
      if (ma->sortOrderPriority() != mb->sortOrderPriority())
        return ma->sortOrderPriority() > mb->sortOrderPriority();
      if (ma->renderOrderPriority() != mb->renderOrderPriority())
        return ma->renderOrderPriority() > mb->renderOrderPriority();
    }
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    if (ma == mb && a.depth != b.depth) return a.depth > b.depth;
    return a.distance < b.distance;
  });
}

void EventSystem::SetSelected(SceneObject* object) {
  if (selected_.get() == object) return;
  Ref<SceneObject> old = selected_;
  // Stored before the handlers run, so a deselect handler that asks for the selection already sees
  // the new object.
  selected_ = object;
  if (old.usable())
    ExecuteEvent<DeselectHandler>(old.get(), [](DeselectHandler& h) { h.OnDeselect(); });
  if (selected_.usable())
    ExecuteEvent<SelectHandler>(selected_.get(), [](SelectHandler& h) { h.OnSelect(); });
}

void EventSystem::Process() {
  Ref<EventSystem> self(this);
  std::vector<RaycastResult> hits;
  std::vector<int> seen;
  for (const Touch& t : Input::Touches()) {
    // A handler called for an earlier finger may have ended this system.
    if (!self.usable()) return;
    bool created = false;
    auto p = Pointer(t.fingerId, &created);
    seen.push_back(t.fingerId);
    const bool pressed = t.phase == TouchPhase::Began;
    const bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    // A new or restarted finger has no meaningful previous position, so it reports no movement
    // rather than a jump.
    p->delta = created || pressed ? Vec2(0) : t.position - p->position;
    p->position = t.position;
    p->button = PointerButton::Left;
    p->scrollDelta = Vec2(0);
    RaycastAll(*p, hits);
    p->pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    // A finger first seen after its Began phase is still treated as a press. One first seen as it
    // ends is not, and its release finds nothing pressed.
    ProcessPointer(*p, pressed || (created && !released), released);
    if (released) {
      // A lifted finger hovers over nothing, so everything it entered gets an exit before its
      // record goes.
      EnterAndExit(*p, nullptr);
      pointers_.erase(t.fingerId);
    }
  }
  // A finger whose end was never seen (input cleared) lets go.
  for (auto it = pointers_.begin(); it != pointers_.end();) {
    // Mouse records have negative ids and are never in the touch list, so this test keeps them
    // alive.
    if (it->first >= 0 && std::find(seen.begin(), seen.end(), it->first) == seen.end()) {
      auto p = it->second;
      ProcessRelease(*p);
      EnterAndExit(*p, nullptr);
      it = pointers_.erase(it);
    } else {
      ++it;
    }
  }
  // Touches win: a window reports its left button as a finger and as the mouse.
  if (self.usable() && !Input::MouseFromTouch() && Input::TouchCount() == 0) ProcessMouse();
}

void EventSystem::ProcessMouse() {
  const Vec2 pos = Input::MousePosition();
  const bool moved = !mouseSeen_ || pos != lastMouse_;
  bool anyButton = false;
  // Button-up counts too, so a press and release within one frame still reveals the mouse.
  for (int b = 0; b < Input::kMouseButtonCount; ++b)
    anyButton = anyButton || Input::GetMouseButton(b) || Input::GetMouseButtonUp(b);
  // A mouse that never moved or pressed is no pointer (a device without one).
  if (!mouseSeen_ && !anyButton && pos == Vec2(0)) return;
  const Vec2 delta = mouseSeen_ ? pos - lastMouse_ : Vec2(0);
  mouseSeen_ = true;
  lastMouse_ = pos;
  std::vector<RaycastResult> hits;
  // Indexed by button number, in the same order as the cast to PointerButton below.
  const int ids[3] = {kMouseLeftPointer, kMouseRightPointer, kMouseMiddlePointer};
  for (int b = 0; b < Input::kMouseButtonCount; ++b) {
    const bool down = Input::GetMouseButtonDown(b), up = Input::GetMouseButtonUp(b);
    // An idle right or middle button is skipped unless its record is still live.
    if (b > 0 && !down && !up && !Input::GetMouseButton(b) && !pointers_.count(ids[b])) continue;
    bool created = false;
    auto p = Pointer(ids[b], &created);
    p->position = pos;
    p->delta = delta;
    p->button = static_cast<PointerButton>(b);
    // Only the left pointer carries the wheel, so one scroll is not delivered once per button.
    p->scrollDelta = b == 0 ? Input::MouseScrollDelta() : Vec2(0);
    // The left pointer is cast every frame because objects can move under a resting mouse; the
    // others reuse their last hit until something changes.
    if (b == 0 || moved || down || up || created) {
      RaycastAll(*p, hits);
      p->pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    }
    // Only the left button's pointer hovers; the others press and drag.
    if (b == 0) EnterAndExit(*p, p->pointerCurrentRaycast.object.get());
    ProcessPointer(*p, down, up);
    if (b == 0 && (p->scrollDelta.x != 0 || p->scrollDelta.y != 0)) {
      ExecuteHierarchy<ScrollHandler>(p->pointerCurrentRaycast.object.get(),
                                      [&](ScrollHandler& h) { h.OnScroll(*p); });
    }
    // The left record stays, since it carries the hover state and the last press used for counting
    // clicks.
    if (b > 0 && up) pointers_.erase(ids[b]);
  }
}

void EventSystem::ProcessPointer(PointerEventData& p, bool pressed, bool released) {
  // A handler that disables the system clears the pointer map; this reference keeps p valid until
  // the call returns. The record must therefore be owned by a shared_ptr.
  auto keep = p.shared_from_this();
  if (pressed) {
    // Touches have no hover beforehand, so the enter events are sent here, ahead of the down
    // event. The mouse did this in ProcessMouse.
    if (p.pointerId >= 0) EnterAndExit(p, p.pointerCurrentRaycast.object.get());
    ProcessPress(p);
  }
  if (!released) {
    if (p.pointerId >= 0) EnterAndExit(p, p.pointerCurrentRaycast.object.get());
    ProcessDrag(p);
  } else {
    // With pressed and released both set, as for a quick tap within one frame, the press has
    // already run and the release completes it.
    ProcessRelease(p);
  }
}

void EventSystem::ProcessPress(PointerEventData& p) {
  p.eligibleForClick = true;
  p.delta = Vec2(0);
  p.dragging = false;
  p.useDragThreshold = true;
  p.used = false;
  p.pressPosition = p.position;
  p.pointerPressRaycast = p.pointerCurrentRaycast;
  SceneObject* target = p.pointerCurrentRaycast.object.get();
  // A press elsewhere moves the selection (to nothing when the new object cannot be selected).
  SceneObject* selectable = GetEventHandler<SelectHandler>(target);
  if (selectable != selected_.get()) SetSelected(selectable);
  Ref<SceneObject> pressed = ExecuteHierarchy<PointerDownHandler>(
      target, [&](PointerDownHandler& h) { h.OnPointerDown(p); });
  // An object that handles only clicks must still be recorded as pressed, or the comparison in
  // ProcessRelease could never match.
  if (!pressed) pressed = GetEventHandler<PointerClickHandler>(target);
  const double now = Time::UnscaledNow();
  // Measured from press to press on the same object: presses at 10.0 and 10.2 s count 1, 2, and
  // one at 10.6 s starts again at 1.
  if (pressed && pressed == p.lastPress && now - p.clickTime < kClickSeconds) {
    ++p.clickCount;
  } else {
    p.clickCount = 1;
  }
  p.clickTime = now;
  p.pointerPress = pressed;
  p.rawPointerPress = target;
  // May be a parent of the pressed object; ProcessDrag compares the two.
  p.pointerDrag = GetEventHandler<DragHandler>(target);
  // Runs before any movement is judged, so the handler can clear useDragThreshold and have the
  // drag start on the first move.
  if (p.pointerDrag)
    ExecuteEvent<InitializePotentialDragHandler>(
        p.pointerDrag.get(),
        [&](InitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(p); });
}

void EventSystem::ProcessRelease(PointerEventData& p) {
  if (p.pointerPress)
    ExecuteEvent<PointerUpHandler>(p.pointerPress.get(),
                                   [&](PointerUpHandler& h) { h.OnPointerUp(p); });
  SceneObject* clickTarget =
      GetEventHandler<PointerClickHandler>(p.pointerCurrentRaycast.object.get());
  // The up event comes first. The click then needs the object under the pointer now to resolve to
  // the pressed one, and no drag to have taken the press away.
  if (p.pointerPress && p.pointerPress == clickTarget && p.eligibleForClick)
    ExecuteEvent<PointerClickHandler>(p.pointerPress.get(),
                                      [&](PointerClickHandler& h) { h.OnPointerClick(p); });
  if (p.pointerDrag && p.dragging)
    ExecuteEvent<EndDragHandler>(p.pointerDrag.get(), [&](EndDragHandler& h) { h.OnEndDrag(p); });
  p.eligibleForClick = false;
  // Saved for the click count of the next press. It is empty if a drag took the press away, so the
  // count restarts.
  p.lastPress = p.pointerPress;
  p.pointerPress.reset();
  p.rawPointerPress.reset();
  p.pointerDrag.reset();
  p.dragging = false;
}

void EventSystem::ProcessDrag(PointerEventData& p) {
  if (!p.IsPointerMoving() || !p.pointerDrag) return;
  if (!p.dragging) {
    const Vec2 d = p.position - p.pressPosition;
    const float t = static_cast<float>(pixelDragThreshold);
    // Compares squared lengths: with a threshold of 10, a move of (6, 8) gives 100 and starts the
    // drag, while (6, 7) gives 85 and does not.
    if (!p.useDragThreshold || glm::dot(d, d) >= t * t) {
      ExecuteEvent<BeginDragHandler>(p.pointerDrag.get(),
                                     [&](BeginDragHandler& h) { h.OnBeginDrag(p); });
      // Set after the begin handler, which therefore still sees dragging as false.
      p.dragging = true;
    }
  }
  // The begin handler may have cleared or destroyed the drag object.
  if (!p.dragging || !p.pointerDrag) return;
  // The drag goes to its own object: a press elsewhere is let go without a click.
  if (p.pointerPress && p.pointerPress != p.pointerDrag) {
    // A drag handled by the pressed object itself skips this, so it keeps its press and can still
    // be clicked on release.
    ExecuteEvent<PointerUpHandler>(p.pointerPress.get(),
                                   [&](PointerUpHandler& h) { h.OnPointerUp(p); });
    p.eligibleForClick = false;
    p.pointerPress.reset();
    p.rawPointerPress.reset();
  }
  if (p.pointerDrag)
    ExecuteEvent<DragHandler>(p.pointerDrag.get(), [&](DragHandler& h) { h.OnDrag(p); });
}

void EventSystem::EnterAndExit(PointerEventData& p, SceneObject* entered) {
  if (!entered || !p.pointerEnter.usable()) {
    // Reached when the pointer leaves everything or the object it was over is gone. The walk uses
    // a copy because handlers run during it.
    for (auto& h : std::vector<Ref<SceneObject>>(p.hovered)) {
      if (h.usable())
        ExecuteEvent<PointerExitHandler>(h.get(),
                                         [&](PointerExitHandler& x) { x.OnPointerExit(p); });
    }
    p.hovered.clear();
    if (!entered) {
      p.pointerEnter.reset();
      return;
    }
  }
  if (p.pointerEnter.get() == entered && p.pointerEnter.usable()) return;
  Ref<SceneObject> target(entered);
  // Moving from A/B/C to A/B/D has B in common: C gets an exit, D an enter, and A and B hear
  // nothing.
  SceneObject* common = CommonRoot(p.pointerEnter.get(), entered);
  // The chains are taken first: a handler may destroy what the walk would step through.
  auto chain = [common](SceneObject* from) {
    // Innermost first, ending below the common ancestor, or at the root when there is none.
    std::vector<Ref<SceneObject>> out;
    for (Transform* t = from ? from->transform() : nullptr; t && t->sceneObject() != common;
         t = t->parent())
      out.emplace_back(t->sceneObject());
    return out;
  };
  const auto left = chain(p.pointerEnter.usable() ? p.pointerEnter.get() : nullptr);
  const auto reached = chain(entered);
  for (const auto& o : left) {
    if (o.usable())
      ExecuteEvent<PointerExitHandler>(o.get(), [&](PointerExitHandler& x) { x.OnPointerExit(p); });
    // Dead entries are dropped along with the one just left.
    std::erase_if(p.hovered, [&](const Ref<SceneObject>& r) { return r == o || !r.usable(); });
  }
  // Exit handlers still see the old object here, enter handlers the new one.
  p.pointerEnter = target;
  for (const auto& o : reached) {
    if (!o.usable()) continue;
    ExecuteEvent<PointerEnterHandler>(o.get(),
                                      [&](PointerEnterHandler& x) { x.OnPointerEnter(p); });
    // Recorded even without an enter handler, so the object still gets its exit later.
    p.hovered.push_back(o);
  }
}

}  // namespace engine
