// Registers the pop-up panels' components with the type registry.
#pragma once

namespace mossbay {

void RegisterPanelBaseTypes();

}  // namespace mossbay
