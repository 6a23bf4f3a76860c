// Describes the UI helper components to the type registry, so templates can place them.
#pragma once

namespace mossbay {

void RegisterUiHelperTypes();

}  // namespace mossbay
