// Describes the screen-adaptation components to the type registry so templates carry them.
#pragma once

namespace mossbay {

void RegisterScreenAdaptationTypes();

}  // namespace mossbay
