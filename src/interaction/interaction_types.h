// Describes the interaction components to the type registry (scene documents, scripts).
#pragma once

namespace mossbay {
void RegisterInteractionTypes();
}  // namespace mossbay
