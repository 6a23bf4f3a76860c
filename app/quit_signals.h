// SIGINT and SIGTERM ask the host to quit; the frame loop polls the request.
#pragma once

namespace mossbay::host {

// Installs the handlers. A second signal of the same kind ends the process at once.
void InstallQuitSignals();
// True once SIGINT or SIGTERM arrived.
bool QuitSignalled();

}  // namespace mossbay::host
