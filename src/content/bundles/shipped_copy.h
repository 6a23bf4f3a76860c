// The bulk copy of shipped packages into the installed folders. One worker thread copies every
// file in turn, so the copy runs at the disk's pace while frames go on at theirs. Each file is
// replaced atomically (a cut copy leaves the old file or the whole new one) and nothing is
// synced here: the caller marks the copy complete once it is written back. Main thread.
#pragma once

#include <string>
#include <vector>

#include "engine/core/routine.h"

namespace mossbay {

struct ShippedFileCopy {
  std::string src;   // shipped source, as FileHelper::CopyStreamingAssetsToFile takes it
  std::string dest;  // installed file
};

// Copies `files` and ends once every copy is done. A failed copy is logged, as a single copy
// logs it, and the others go on. Sources that are not local files (addresses into an app
// package) are copied one by one through web requests. Stopping the routine lets the worker end
// the file it is on, skips the rest and waits for it.
engine::Routine CopyShippedFiles(std::vector<ShippedFileCopy> files);

}  // namespace mossbay
