// One worker thread of the curl client with its own multi handle. Transfers handed to it enter
// curl at once (their slot is already taken); it ends them on completion, abort, our own
// time-outs or shutdown. Private to engine/net.
#pragma once

#include <curl/curl.h>

#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/net/curl_transfer.h"

namespace engine::net_detail {

class CurlCore;

class CurlWorker {
 public:
  explicit CurlWorker(CurlCore& core);
  // Stops and joins.
  ~CurlWorker();
  CurlWorker(const CurlWorker&) = delete;
  CurlWorker& operator=(const CurlWorker&) = delete;

  // Any thread: the transfer starts on this worker (or ends aborted when it was aborted).
  void Submit(std::shared_ptr<CurlTransfer> transfer);
  // Any thread: look at the running transfers now (an abort was asked).
  void Wake();
  // Aborts what runs and waits for the thread. Any thread but the worker's own.
  void Stop();

 private:
  void Run();
  void Admit(std::shared_ptr<CurlTransfer> transfer, bool stopping);
  // Takes the transfer out of curl, frees its slot, then lets it end.
  void End(CURL* easy, CURLcode code, HttpError error, std::string text, bool fromCurl);

  CurlCore& core_;
  CURLM* multi_ = nullptr;
  std::mutex mutex_;
  std::vector<std::shared_ptr<CurlTransfer>> inbox_;
  bool stopping_ = false;
  bool exited_ = false;  // the thread left its loop; later hand-overs end at once
  std::map<CURL*, std::shared_ptr<CurlTransfer>> running_;  // worker thread only
  std::thread thread_;
};

}  // namespace engine::net_detail
