// The copy routines of the content layout.
#include "src/content/core/common.h"
#include "src/content/core/file_helper.h"
#include "src/foundation/core/text_case.h"

namespace mossbay {

engine::Routine Common::StartCopyFile(std::string str, std::string dest) {
  co_await FileHelper::CopyStreamingAssetsToFile(std::move(str), std::move(dest));
}

engine::Routine Common::StartCopyInitialFile(std::string local_name, std::string gameName) {
  const std::string game = AsciiLower(gameName);
  std::string src = GetInitialFileFullName(local_name, game);
  std::string dest = GetFileFullName(local_name, game);
  // A refused name was logged by the join; nothing is copied for it.
  if (src.empty() || dest.empty()) co_return;
  co_await FileHelper::CopyStreamingAssetsToFile(std::move(src), std::move(dest));
}

}  // namespace mossbay
