// The companion components of the crypt worker jobs.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "src/foundation/crypt/crypt_utils.h"

namespace mossbay {

// What a worker thread shares with its companion. The thread holds its own reference, so a
// companion destroyed while the thread runs leaves nothing dangling.
struct CryptJobState {
  std::atomic<bool> finished{false};
  std::vector<std::uint8_t> bytes;
  std::string digest;
  std::string input, output;
  bool compress = true;
};

class CryptUtils::MD5Thread : public engine::Behaviour {
 public:
  Completion onFinished;
  std::shared_ptr<CryptJobState> job = std::make_shared<CryptJobState>();
  bool started() const { return started_; }
  void OnStart() override;
  void OnUpdate() override;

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

 private:
  bool started_ = false;
};

}  // namespace mossbay
