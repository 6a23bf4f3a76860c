// The two platform folders of the content pipeline, as the engine names them.
#pragma once

#include <string>

namespace mossbay {

class Platform {
 public:
  // The read-only shipped-assets folder. Read from the engine's folders on every call, so a
  // host or test that sets them late is seen.
  static std::string STREAMING_ASSETS_PATH();
  // The writable persistent-data folder.
  static std::string PERSISTENT_DATA_PATH();

 private:
  Platform() = delete;
};

}  // namespace mossbay
