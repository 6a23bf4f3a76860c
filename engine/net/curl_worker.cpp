#include "engine/net/curl_worker.h"

#include "engine/net/curl_core.h"

namespace engine::net_detail {

CurlWorker::CurlWorker(CurlCore& core) : core_(core), multi_(curl_multi_init()) {
  thread_ = std::thread([this] { Run(); });
}

CurlWorker::~CurlWorker() {
  Stop();
  if (multi_) curl_multi_cleanup(multi_);
}

void CurlWorker::Submit(std::shared_ptr<CurlTransfer> transfer) {
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!exited_) {
      // A full inbox has a wake on its way (its first submitter wakes after pushing), and the
      // worker takes the whole inbox at once: one wake serves every submit in between.
      wake = inbox_.empty();
      inbox_.push_back(std::move(transfer));
      transfer = nullptr;
    }
  }
  if (!transfer) {
    if (wake) Wake();
    return;
  }
  // The thread is gone (shutdown): end it here.
  core_.Released(*transfer);
  transfer->Finish(HttpError::Aborted, HttpErrorText(HttpError::Aborted));
}

void CurlWorker::Wake() {
  curl_multi_wakeup(multi_);
}

void CurlWorker::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  Wake();
  if (thread_.joinable()) thread_.join();
}

void CurlWorker::Run() {
  while (true) {
    std::vector<std::shared_ptr<CurlTransfer>> incoming;
    bool stopping;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      incoming.swap(inbox_);
      stopping = stopping_;
      if (stopping && incoming.empty() && running_.empty()) {
        exited_ = true;
        return;
      }
    }
    for (auto& transfer : incoming) Admit(std::move(transfer), stopping);
    if (stopping) {
      while (!running_.empty()) {
        End(running_.begin()->first, CURLE_OK, HttpError::Aborted, {}, false);
      }
      continue;  // once more for anything handed over meanwhile
    }

    int active = 0;
    curl_multi_perform(multi_, &active);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
      if (message->msg == CURLMSG_DONE) {
        End(message->easy_handle, message->data.result, HttpError::None, {}, true);
      }
    }
    CurlTransfer::Clock::time_point now = CurlTransfer::Clock::now();
    for (auto it = running_.begin(); it != running_.end();) {
      CURL* easy = it->first;
      std::string text;
      HttpError error = it->second->Check(now, &text);
      ++it;  // End erases `easy`
      if (error != HttpError::None) End(easy, CURLE_OK, error, std::move(text), false);
    }
    // Our own time-outs need a look now and then; an idle worker sleeps until woken.
    curl_multi_poll(multi_, nullptr, 0, running_.empty() ? 1000 : 50, nullptr);
  }
}

void CurlWorker::Admit(std::shared_ptr<CurlTransfer> transfer, bool stopping) {
  // A transfer taken out of its queue at shutdown holds no slot: it must not run either.
  if (stopping || core_.Stopping() || transfer->AbortRequested()) {
    core_.Released(*transfer);
    transfer->Finish(HttpError::Aborted, {});
    return;
  }
  std::string error;
  CURL* easy = transfer->Open(core_.Settings(), &error);
  if (easy && curl_multi_add_handle(multi_, easy) != CURLM_OK) {
    error = "Cannot start the transfer";
    easy = nullptr;
  }
  if (!easy) {
    core_.Released(*transfer);
    transfer->Finish(HttpError::Transport, error);
    return;
  }
  running_.emplace(easy, std::move(transfer));
}

void CurlWorker::End(CURL* easy, CURLcode code, HttpError error, std::string text, bool fromCurl) {
  auto it = running_.find(easy);
  if (it == running_.end()) return;
  std::shared_ptr<CurlTransfer> transfer = std::move(it->second);
  running_.erase(it);
  curl_multi_remove_handle(multi_, easy);
  // The slot goes to the next waiting request before this one's callbacks run.
  core_.Released(*transfer);
  if (fromCurl) {
    transfer->Complete(code);
  } else {
    transfer->Finish(error, std::move(text));
  }
}

}  // namespace engine::net_detail
