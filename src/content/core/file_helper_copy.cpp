// Copies out of the shipped assets. On the device those are addresses into the app package, so
// everything with a scheme goes through the engine's web request; a file address is copied by
// the kernel on a worker, with the same results.
#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/background_work.h"
#include "engine/core/log.h"
#include "engine/net/web_request.h"
#include "engine/storage/file_io.h"
#include "src/content/core/file_helper.h"

namespace mossbay {
namespace fs = std::filesystem;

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

// A copy of shipped content can be made again, so it is not synced file by file: whoever
// records a batch of copies as complete syncs once first (engine::SyncFileSystem).
void WriteCopy(const std::string& dest, std::string_view bytes) {
  if (dest.empty()) return;
  std::error_code ec;
  fs::create_directories(fs::path(dest).parent_path(), ec);
  std::string error;
  if (!engine::WriteFileAtomic(fs::path(dest), bytes, &error, engine::WriteDurability::Deferred))
    engine::Log::Error("Cannot write " + dest + ": " + error);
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
  WriteCopy(dest, read.bytes);
}

// A file address is copied by the kernel instead of being read into memory and written out:
// the same bytes land in the same place, with the request's error texts.
struct LocalCopy {
  std::atomic<bool> done{false};
  bool ok = false;
  std::string error;
};

bool CopyLocal(const fs::path& from, const std::string& dest, std::string* error) {
  std::error_code ec;
  fs::create_directories(fs::path(dest).parent_path(), ec);
  return engine::CopyFileAtomic(from, fs::path(dest), kMaxCopyBytes, error,
                                engine::WriteDurability::Deferred);
}

std::shared_ptr<LocalCopy> StartLocalCopy(const fs::path& from, const std::string& dest) {
  auto copy = std::make_shared<LocalCopy>();
  std::thread([copy, from, dest, work = engine::BackgroundWork::Begin()] {
    copy->ok = CopyLocal(from, dest, &copy->error);
    copy->done.store(true);
  }).detach();
  return copy;
}

engine::Routine CopyLocalFile(fs::path from, std::string src, std::string dest) {
  std::shared_ptr<LocalCopy> copy = StartLocalCopy(from, dest);
  // The frame keeps `copy` alive, so the condition needs only a plain pointer; it is built before
  // the co_await because the compiler destroys a lambda written inside that expression twice.
  LocalCopy* state = copy.get();
  engine::Wait copied = engine::WaitUntil([state] { return state->done.load(); });
  co_await std::move(copied);
  if (!copy->ok) engine::Log::Error(copy->error + ":" + src + "\nsrc:" + src + "\ndest:" + dest);
  co_await engine::WaitNextFrame();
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
  if (std::optional<fs::path> local = engine::WebRequest::LocalFile(src)) {
    co_await CopyLocalFile(*local, src, dest);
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
  WriteCopy(dest, body);
  co_await engine::WaitNextFrame();
}

std::optional<fs::path> FileHelper::LocalSourceFile(const std::string& source) {
  if (source.empty()) return std::nullopt;
  const std::string src = AsSourceAddress(source);
  if (src.find("://") == std::string::npos) return fs::path(src);
  return engine::WebRequest::LocalFile(src);
}

bool FileHelper::CopyLocalSourceFile(const fs::path& from, const std::string& dest,
                                     std::string* error) {
  return CopyLocal(from, dest, error);
}

void FileHelper::SyncCopyStreamingAssetsToFile(const std::string& source, const std::string& dest) {
  if (Refused(source, dest)) return;
  const std::string src = AsSourceAddress(source);
  if (src.find("://") == std::string::npos) {
    CopyPlainFile(src, dest);
    return;
  }
  if (std::optional<fs::path> local = engine::WebRequest::LocalFile(src)) {
    std::string error;
    if (!CopyLocal(*local, dest, &error))
      engine::Log::Error(error + ":" + src + " src:" + src + " dest:" + dest);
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
  WriteCopy(dest, body);
}

}  // namespace mossbay
