// Named messages between objects, and the thread-safe queue that delivers device messages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/object.h"

namespace engine {

class SceneObject;

// The argument of a named message.
using MessageArg = std::variant<std::monostate, bool, std::int64_t, double, std::string, Ref<Object>>;

enum class SendOptions { DontRequireReceiver, RequireReceiver };

// Delivers `message` to every component of `target` whose type handles it.
// Returns true when at least one handler ran; with RequireReceiver a miss logs an error.
bool Send(SceneObject* target, std::string_view message, const MessageArg& arg = {},
          SendOptions options = SendOptions::DontRequireReceiver);
// The same for `target` and every descendant, parents first.
bool SendToChildren(SceneObject* target, std::string_view message, const MessageArg& arg = {},
                    SendOptions options = SendOptions::DontRequireReceiver);
// Delivery to every active object of every loaded scene.
void Broadcast(std::string_view message, const MessageArg& arg = {});

// Queues a message for the root object named `objectName`; delivered at the start of the
// next frame (frame phase 2). Safe from any thread. No such object: dropped with a warning.
void PostMessage(std::string_view objectName, std::string_view message, std::string arg);

}  // namespace engine
