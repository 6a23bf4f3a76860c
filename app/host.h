// The host program's run: start-up, the frame loop and shutdown.
#pragma once

#include "app/host_options.h"

namespace mossbay::host {

// Creates the folders, opens the preference store, starts the engine, loads the start-up scene,
// runs the frames and shuts down. Answers the process exit code; messages go to stderr.
int RunHost(const HostOptions& options);

}  // namespace mossbay::host
