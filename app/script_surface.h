// `mossbay --api` and `--api-annotations FILE`: the script surface as the binding describes it.
#pragma once

#include "app/host_options.h"

namespace mossbay::host {

// Builds an environment as the owners do and prints (or writes) what it exposes. Answers the
// exit code.
int WriteScriptSurface(const HostOptions& options);

}  // namespace mossbay::host
