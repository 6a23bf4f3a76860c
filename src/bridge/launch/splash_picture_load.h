// Reads the splash picture off the main thread: an address holding "://" through a web request
// given up after a few seconds of real time, anything else as a file on a worker. The main thread
// polls it once per frame and decodes the bytes when they are in.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class Texture;
class WebRequest;
}  // namespace engine

namespace mossbay {

class SplashPictureLoad {
 public:
  static constexpr double kTimeoutSeconds = 3;
  static constexpr std::uint64_t kMaxBytes = 32 * 1024 * 1024;

  explicit SplashPictureLoad(std::string location);
  ~SplashPictureLoad();
  SplashPictureLoad(const SplashPictureLoad&) = delete;
  SplashPictureLoad& operator=(const SplashPictureLoad&) = delete;

  // Main thread. True once the load ended; `picture` is then the decoded texture, or null with
  // the reason logged (missing, unreadable, timed out).
  bool Poll(std::shared_ptr<engine::Texture>* picture);
  const std::string& location() const { return location_; }

 private:
  struct FileState;
  std::shared_ptr<engine::Texture> Decode(const std::string& bytes);

  std::string location_;
  double startedAt_ = 0;
  bool finished_ = false;
  std::shared_ptr<engine::WebRequest> request_;
  std::shared_ptr<FileState> file_;
};

}  // namespace mossbay
