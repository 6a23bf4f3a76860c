// Package hashes of bytes as they arrive, taken on a thread of its own so that neither the
// transfer delivering them nor the next one waits for it: Update copies the bytes and returns,
// Finish answers a result that is ready once the queued bytes are hashed, and Reset starts the
// next hash at once while the last one may still be worked on. Reset, Update and Finish come
// from one thread at a time.
//
//   StreamHash hash;
//   hash.Reset();
//   for each piece: hash.Update(piece);
//   StreamHash::Result result = hash.Finish();
//   ... later, on any thread: engine::PackageHash h = result.get();
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/assets/package_manifest.h"

namespace mossbay {

class StreamHash {
 public:
  using Result = std::shared_future<engine::PackageHash>;

  // Bytes handed to the thread in one go; with more than kMaxQueued waiting, Update waits.
  static constexpr std::size_t kPieceBytes = std::size_t{64} << 10;
  static constexpr std::size_t kMaxQueued = std::size_t{4} << 20;

  StreamHash();
  // Hashes what is still queued, answers every Finish asked, and joins the thread.
  ~StreamHash();
  StreamHash(const StreamHash&) = delete;
  StreamHash& operator=(const StreamHash&) = delete;

  // Starts a new hash; the bytes of one not finished are dropped.
  void Reset();
  void Update(std::string_view bytes);
  // The hash of every byte given since Reset (invalid when hashing failed), once it is taken.
  // Update after Finish needs a Reset first.
  Result Finish();

 private:
  struct Job {
    engine::PackageHasher hasher;
    std::promise<engine::PackageHash> promise;
    bool dropped = false;  // guarded by mutex_
  };
  struct Piece {
    std::shared_ptr<Job> job;
    std::string bytes;
    bool last = false;  // the job's result is due after these bytes
  };

  void Run();
  std::string SpareBuffer();

  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<Piece> queue_;
  std::size_t queuedBytes_ = 0;
  std::vector<std::string> spare_;  // buffers to reuse, each with kPieceBytes reserved
  bool idle_ = false;               // the thread waits for work
  bool quit_ = false;
  // The caller's side.
  std::shared_ptr<Job> job_;
  Result result_;
  std::thread thread_;
};

}  // namespace mossbay
