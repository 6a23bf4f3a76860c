// Describes the scripting host's components and records to the engine's type registry.
#pragma once

namespace mossbay {

void RegisterScriptingTypes();

}  // namespace mossbay
