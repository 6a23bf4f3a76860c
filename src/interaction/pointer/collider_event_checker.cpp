/*
 * Polls the left mouse button and raises events on the listener under the pointer. Get adds a
 * listener to an object and makes sure a checker exists to drive it. OnUpdate casts the ray at a
 * press and remembers the listener in mListener, which links the press to the later release.
 */
#include "src/interaction/pointer/collider_event_checker.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics3d/collider.h"
#include "engine/physics3d/physics3d.h"
#include "engine/render/camera.h"
#include "src/interaction/pointer/input_tool.h"

namespace mossbay {
namespace {

engine::Ref<ColliderEventChecker>& Checker() {
  return engine::StaticReset::Hold([] { return engine::Ref<ColliderEventChecker>{}; });
}

}  // namespace

ColliderEventTriggerListener* ColliderEventTriggerListener::Get(engine::SceneObject* object) {
  if (!object) return nullptr;
  InitChecker();
  auto* listener = object->GetComponent<ColliderEventTriggerListener>();
  return listener ? listener : object->AddComponent<ColliderEventTriggerListener>();
}

void ColliderEventTriggerListener::InitChecker() {
  auto& checker = Checker();
  // A checker already marked for destruction counts as gone, so another one is looked up or
  // created.
  if (checker.usable() && !checker->IsMarkedForDestroy()) return;
  ColliderEventChecker* found = engine::FindFirstOfType<ColliderEventChecker>();
  if (!found) found = engine::SceneObject::Create("Checker")->AddComponent<ColliderEventChecker>();
  checker = found;
}

ColliderEventChecker* ColliderEventTriggerListener::checker() {
  return Checker().get();
}

void ColliderEventChecker::OnUpdate() {
  // A press over UI casts no ray, so objects behind the UI get no click or down.
  if (engine::Input::GetMouseButtonDown(0) && !InputTool::CheckMouseOnUI()) {
    engine::Camera* cam = engine::Camera::Main();
    if (!cam) {
      engine::Log::Warning("ColliderEventChecker: no main camera; the press is ignored",
                           sceneObject());
      return;
    }
    const engine::Ray ray = cam->ScreenPointToRay(engine::Vec3(engine::Input::MousePosition(), 0));
    // Physics answers nearest first, triggers included unless queries skip them.
    const auto hits = engine::Physics::RaycastAll(ray, engine::Physics::kMaxDistance,
                                                  engine::Physics::kAllLayers);
    for (const engine::RaycastHit& hit : hits) {
      auto* listener = hit.collider->sceneObject()->GetComponent<ColliderEventTriggerListener>();
      mListener = listener;
      // Hits without a listener are passed over, so they do not block a listener further along the
      // ray.
      if (!listener) continue;
      engine::Ref<ColliderEventTriggerListener> keep(listener);
      // Click comes before down, both at the press. A click handler may destroy the listener, so
      // it is checked again before down is raised.
      listener->FixedOnMouseUpAsButton();
      if (keep.usable()) listener->FixedOnMouseDown();
      break;
    }
  } else if (engine::Input::GetMouseButtonUp(0) && mListener.usable()) {
    ColliderEventTriggerListener* listener = mListener.get();
    // Cleared before the callback, so a press gets at most one up.
    mListener = nullptr;
    listener->FixedOnMouseUp();
  }
}

}  // namespace mossbay
