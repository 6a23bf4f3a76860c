/*
 * Turns the client's callback-style transfer into a blocking call with one result type.
 * BetterGetResponse starts the transfer, sleeps until onDone hands over the response or the time
 * runs out, and lets BetterEndGetResponse sort answers from failures.
 */
#include "src/content/transfer/web_request_extensions.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace mossbay {

WebResponseResult WebRequestExtensions::BetterEndGetResponse(engine::HttpResponse response) {
  WebResponseResult result;
  if (response.error == engine::HttpError::None && response.statusCode > 0) {
    result.hasResponse = true;
    result.response = std::move(response);
    return result;
  }
  // No error but a status of 0 is no answer either, and is reported as Transport.
  result.error =
      response.error == engine::HttpError::None ? engine::HttpError::Transport : response.error;
  result.errorText =
      response.errorText.empty() ? engine::HttpErrorText(result.error) : response.errorText;
  return result;
}

WebResponseResult WebRequestExtensions::BetterGetResponse(engine::HttpRequest request,
                                                          double waitSeconds) {
  std::shared_ptr<engine::HttpClient> client = engine::HttpClient::Default();
  if (!client) {
    WebResponseResult result;
    result.error = engine::HttpError::Transport;
    result.errorText = "No HTTP client is set";
    return result;
  }
  struct Wait {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    engine::HttpResponse response;
  };
  // Shared with the callback, so that an onDone arriving after a time-out still finds its mutex
  // and response alive.
  auto wait = std::make_shared<Wait>();
  engine::HttpCallbacks callbacks;
  callbacks.onDone = [wait](engine::HttpResponse response) {
    {
      std::lock_guard<std::mutex> guard(wait->mutex);
      wait->response = std::move(response);
      wait->done = true;
    }
    wait->cv.notify_all();
  };
  std::shared_ptr<engine::HttpTransfer> transfer =
      client->Start(std::move(request), std::move(callbacks));
  std::unique_lock<std::mutex> lock(wait->mutex);
  // The done flag covers an answer that came before this wait began, as well as spurious wake-ups.
  if (!wait->cv.wait_for(lock, std::chrono::duration<double>(waitSeconds),
                         [&] { return wait->done; })) {
    // Released first because onDone takes the same mutex and may run while the transfer is being
    // aborted.
    lock.unlock();
    if (transfer) transfer->Abort();
    WebResponseResult result;
    result.error = engine::HttpError::Timeout;
    result.errorText = engine::HttpErrorText(engine::HttpError::Timeout);
    return result;
  }
  return BetterEndGetResponse(std::move(wait->response));
}

}  // namespace mossbay
