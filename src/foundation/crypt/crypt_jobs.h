// The companion components of the crypt worker jobs.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/component.h"
#include "src/foundation/crypt/crypt_utils.h"

namespace mossbay {

// What a worker thread shares with its companion. The thread holds its own reference; the
// companion sets `stop` and joins the thread before it goes.
struct CryptJobState {
  std::atomic<bool> finished{false};
  std::atomic<bool> stop{false};
  std::vector<std::uint8_t> bytes;
  bool readFailed = false;  // nothing to hash: the digest stays ""
  std::string digest;
  std::string input, output;
  bool compress = true;
};

// Owns the worker thread of one job: stops and joins it when destroyed.
class CryptJobThread {
 public:
  CryptJobThread() = default;
  CryptJobThread(const CryptJobThread&) = delete;
  CryptJobThread& operator=(const CryptJobThread&) = delete;
  ~CryptJobThread() { Stop(); }

  void Start(const std::shared_ptr<CryptJobState>& job, void (*work)(CryptJobState&));
  void Join();
  void Stop();

 private:
  std::shared_ptr<CryptJobState> job_;
  std::thread thread_;
};

class CryptUtils::MD5Thread : public engine::Behaviour {
 public:
  Completion onFinished;
  std::shared_ptr<CryptJobState> job = std::make_shared<CryptJobState>();
  bool started() const { return started_; }
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override { thread.Stop(); }

  CryptJobThread thread;

 private:
  bool started_ = false;
};

class CryptUtils::LZMAThread : public engine::Behaviour {
 public:
  std::string mName;
  Completion onFinished;
  std::shared_ptr<CryptJobState> job = std::make_shared<CryptJobState>();
  // Input and output paths; both empty at construction.
  std::string mFilePaths[2];
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override { mThread.Stop(); }

  CryptJobThread mThread;

 private:
  bool started_ = false;
};

}  // namespace mossbay
