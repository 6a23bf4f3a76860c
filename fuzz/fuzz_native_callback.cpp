// Feeds arbitrary bytes to the device side's answer decoder and dispatch.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "src/bridge/qz_utils.h"

namespace {

// An answer reaches the pending slot only as three fields; its value never holds a separator.
void CheckAnswer(int /*tag*/, const std::string& value) {
  if (value.find("#$#") != std::string::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEnabled(false);
  engine::Engine::Init();
  engine::SceneObject::Create("receiver");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mossbay::QZUtils::CallAction_Void_Callback(3, 1, "", CheckAnswer);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  mossbay::QZUtils::Native_Callback(text);
  engine::Engine::Tick(1.f / 60);
  return 0;
}
