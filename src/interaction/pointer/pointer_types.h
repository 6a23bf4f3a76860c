#pragma once

namespace mossbay {

// Describes the pointer components (collider events, the 2D message sender) for documents.
void RegisterPointerTypes();

}  // namespace mossbay
