// Describes the types of the modules linked into the host to the type registry, so their
// documents, messages and scripts find them.
#pragma once

namespace mossbay {

// Called once after Engine::Init.
void RegisterAppTypes();

}  // namespace mossbay
