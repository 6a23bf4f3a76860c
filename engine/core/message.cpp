/*
 * Delivers named messages to the components of one object, a tree or all loaded scenes, and queues
 * messages that come from other threads. The direct calls run handlers before they return, and
 * since a handler may destroy or add objects, each one first collects weak handles and checks them
 * before use. PostMessage only stores the text in the world, and Engine::Tick has it delivered.
 */
#include "engine/core/message.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"

namespace engine {

bool Send(SceneObject* target, std::string_view message, const MessageArg& arg,
          SendOptions options) {
  // A null or marked target returns false without an error, even with RequireReceiver. An inactive
  // one runs no handler but does count as a miss.
  if (!target || target->IsMarkedForDestroy()) return false;
  bool handled = false;
  Ref<SceneObject> ref(target);
  if (target->activeInHierarchy()) {
    // Components added by a handler are not visited by this send.
    std::vector<Ref<Component>> comps;
    for (const auto& c : target->components()) comps.emplace_back(c.get());
    for (auto& r : comps) {
      Component* c = r.get();
      if (!c || c->IsMarkedForDestroy() || !c->type()) continue;
      World::Get().Guard(c, "Message", [&] {
        if (c->type()->Dispatch(c, message, arg)) handled = true;
      });
      // A handler may have destroyed the target, and then the remaining components are not tried.
      if (!ref) break;
    }
  }
  if (!handled && options == SendOptions::RequireReceiver) {
    Log::Error("Message \"" + std::string(message) + "\" has no receiver", target);
  }
  return handled;
}

bool SendToChildren(SceneObject* target, std::string_view message, const MessageArg& arg,
                    SendOptions options) {
  if (!target) return false;
  Ref<SceneObject> ref(target);
  // The nested calls do not require a receiver, so a miss is logged once for the whole tree and
  // not for each object in it.
  bool handled = Send(target, message, arg, SendOptions::DontRequireReceiver);
  if (ref) {
    std::vector<Ref<Transform>> children;
    for (Transform* c : target->transform()->children()) children.emplace_back(c);
    for (auto& c : children) {
      if (c && SendToChildren(c->sceneObject(), message, arg, SendOptions::DontRequireReceiver))
        handled = true;
    }
  }
  if (!handled && options == SendOptions::RequireReceiver && ref) {
    Log::Error("Message \"" + std::string(message) + "\" has no receiver", target);
  }
  return handled;
}

void Broadcast(std::string_view message, const MessageArg& arg) {
  std::vector<Ref<SceneObject>> targets;
  ForEachSceneObject([&](SceneObject* o) { targets.emplace_back(o); }, false);
  for (auto& t : targets) {
    if (t) Send(t.get(), message, arg);
  }
}

void PostMessage(std::string_view objectName, std::string_view message, std::string arg) {
  World* w = World::Current();
  if (!w) return;
  // The names are copied into the queue because the caller's views may end before delivery.
  // Without a world the message is dropped silently.
  std::lock_guard<std::mutex> lock(w->postedMutex);
  w->posted.push_back({std::string(objectName), std::string(message), std::move(arg)});
}

}  // namespace engine
