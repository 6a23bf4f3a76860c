// The debug tools of the app: the overlay, the log window and the frame-rate label, made when
// the debug tools are allowed (a debug build, or the debug switch), and the types of the tools.
#pragma once

namespace mossbay {

void RegisterDebugToolTypes();
// Creates the tools, kept across scene loads, when the debug tools are allowed; true when it did.
bool InstallDebugTools();

}  // namespace mossbay
