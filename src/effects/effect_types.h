// Describes the effect components to the type registry.
#pragma once

namespace mossbay {

void RegisterEffectTypes();

}  // namespace mossbay
