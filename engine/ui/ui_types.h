// Describes the UI types to the type registry, so scene documents and templates carry canvases,
// UI transforms and widgets, and scripts reach them.
#pragma once

namespace engine {

void RegisterUiTypes();

}  // namespace engine
