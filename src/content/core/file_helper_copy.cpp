// Copies out of the shipped assets. On the device those are addresses into the app package, so
// everything with a scheme goes through the engine's web request, plain files included.
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/net/web_request.h"
#include "engine/storage/file_io.h"
#include "src/content/core/file_helper.h"

namespace mossbay {

namespace {

// Shipped packages may be large, but a copy still holds one file in memory at a time.
constexpr std::int64_t kMaxCopyBytes = std::int64_t{1} << 30;

std::string AsSourceAddress(const std::string& src) {
  if (src.find("///") == std::string::npos) return "file:///" + src;
  return src;
}

std::shared_ptr<engine::WebRequest> SendGet(const std::string& address) {
  auto request = std::make_shared<engine::WebRequest>(address);
  request->options().maxBodyBytes = kMaxCopyBytes;
  request->Send();
  return request;
}

// The direct read of a source that holds "///" but no scheme.
void CopyPlainFile(const std::string& src, const std::string& dest) {
  engine::ReadFileResult read = engine::ReadFileBounded(src, kMaxCopyBytes);
  if (read.error == engine::ReadFileError::Missing) {
    engine::Log::Error("Not exist: " + src);
    return;
  }
  if (!read.ok()) {
    engine::Log::Error("Cannot read " + src + ": " + read.detail);
    return;
  }
  FileHelper::WriteBytesToFile(dest, read.bytes, static_cast<std::int64_t>(read.bytes.size()));
}

bool Refused(const std::string& src, const std::string& dest) {
  if (!src.empty() && !dest.empty()) return false;
  engine::Log::Error("Copy refused without a source and a destination\nsrc:" + src +
                     "\ndest:" + dest);
  return true;
}

}  // namespace

engine::Routine FileHelper::CopyStreamingAssetsToFile(std::string src, std::string dest) {
  if (Refused(src, dest)) {
    co_await engine::WaitNextFrame();
    co_return;
  }
  src = AsSourceAddress(src);
  if (src.find("://") == std::string::npos) {
    CopyPlainFile(src, dest);
    co_await engine::WaitNextFrame();
    co_return;
  }
  std::shared_ptr<engine::WebRequest> request = SendGet(src);
  co_await engine::WaitFor(request);
  if (request->HasError()) {
    engine::Log::Error(request->Error() + ":" + request->options().url + "\nsrc:" + src +
                       "\ndest:" + dest);
    co_await engine::WaitNextFrame();
    co_return;
  }
  while (!request->IsDone()) co_await engine::WaitNextFrame();
  const std::string& body = request->Body();
  WriteBytesToFile(dest, body, static_cast<std::int64_t>(body.size()));
  co_await engine::WaitNextFrame();
}

void FileHelper::SyncCopyStreamingAssetsToFile(const std::string& source, const std::string& dest) {
  if (Refused(source, dest)) return;
  const std::string src = AsSourceAddress(source);
  if (src.find("://") == std::string::npos) {
    CopyPlainFile(src, dest);
    return;
  }
  std::shared_ptr<engine::WebRequest> request = SendGet(src);
  while (!request->Wait(1.0)) {
  }
  if (request->HasError()) {
    engine::Log::Error(request->Error() + ":" + request->options().url + " src:" + src +
                       " dest:" + dest);
    return;
  }
  const std::string& body = request->Body();
  WriteBytesToFile(dest, body, static_cast<std::int64_t>(body.size()));
}

}  // namespace mossbay
