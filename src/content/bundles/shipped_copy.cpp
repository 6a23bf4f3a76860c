#include "src/content/bundles/shipped_copy.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "engine/core/background_work.h"
#include "engine/core/log.h"
#include "src/content/core/file_helper.h"

namespace mossbay {

namespace {

struct LocalCopy {
  std::filesystem::path from;
  ShippedFileCopy file;
};

// Owns its thread: destroying it (the routine stopped, the engine shut down) cancels what is
// left and joins, so no copy outlives the run that started it.
class CopyWorker {
 public:
  explicit CopyWorker(std::vector<LocalCopy> copies) : copies_(std::move(copies)) {
    thread_ = std::thread([this, work = engine::BackgroundWork::Begin()]() mutable {
      Run();
      work.Release();
    });
  }
  ~CopyWorker() {
    cancelled_.store(true);
    thread_.join();
  }
  CopyWorker(const CopyWorker&) = delete;
  CopyWorker& operator=(const CopyWorker&) = delete;

  bool Done() const { return done_.load(std::memory_order_acquire); }
  // Read once Done.
  const std::vector<std::string>& Failures() const { return failures_; }

 private:
  void Run() {
    for (const LocalCopy& copy : copies_) {
      if (cancelled_.load()) break;
      std::string error;
      if (!FileHelper::CopyLocalSourceFile(copy.from, copy.file.dest, &error)) {
        const std::string& src = copy.file.src;
        failures_.push_back(error + ":" + src + "\nsrc:" + src + "\ndest:" + copy.file.dest);
      }
    }
    done_.store(true, std::memory_order_release);
  }

  std::vector<LocalCopy> copies_;
  std::vector<std::string> failures_;
  std::atomic<bool> cancelled_{false};
  std::atomic<bool> done_{false};
  std::thread thread_;
};

}  // namespace

engine::Routine CopyShippedFiles(std::vector<ShippedFileCopy> files) {
  std::vector<LocalCopy> local;
  for (ShippedFileCopy& file : files) {
    if (std::optional<std::filesystem::path> from = FileHelper::LocalSourceFile(file.src)) {
      local.push_back({std::move(*from), std::move(file)});
    } else {
      co_await FileHelper::CopyStreamingAssetsToFile(std::move(file.src), std::move(file.dest));
    }
  }
  if (local.empty()) co_return;
  auto worker = std::make_unique<CopyWorker>(std::move(local));
  // The frame owns the worker, so the condition needs only a plain pointer; it is built before
  // the co_await because the compiler destroys a lambda written inside that expression twice.
  const CopyWorker* state = worker.get();
  engine::Wait copied = engine::WaitUntil([state] { return state->Done(); });
  co_await std::move(copied);
  for (const std::string& failure : worker->Failures()) engine::Log::Error(failure);
}

}  // namespace mossbay
