/*
 * Takes each request to the worker that will run it. Start reduces the address to a server key,
 * picks a worker from its hash and asks the slots for room. A transfer that gets a slot goes to
 * its worker's inbox; another waits in the slots until Released passes it on. Aborts and shutdown
 * pull waiting transfers out and hand them over the same way. Shutdown raises the stop flag before
 * it withdraws anything, and workers check that flag before they open a transfer.
 */
#include "engine/net/curl_core.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <mutex>

namespace engine::net_detail {
namespace {

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Copies the part out, since curl allocates the text and wants it back through curl_free. A
// missing part comes back empty.
std::string Part(CURLU* url, CURLUPart part, unsigned flags = 0) {
  char* value = nullptr;
  if (curl_url_get(url, part, &value, flags) != CURLUE_OK || !value) return {};
  std::string text(value);
  curl_free(value);
  return text;
}

// "scheme://host:port" of an http(s) address, or false with the refusal. The address itself
// never goes into the text: its query may carry keys.
bool ServerOf(const std::string& address, std::string* server, HttpError* error,
              std::string* text) {
  CURLU* url = curl_url();
  bool parsed = url && curl_url_set(url, CURLUPART_URL, address.c_str(), 0) == CURLUE_OK;
  std::string scheme = parsed ? Part(url, CURLUPART_SCHEME) : std::string();
  std::string host = parsed ? Part(url, CURLUPART_HOST) : std::string();
  // With the default port filled in and the case folded below, an http URL on Host without a port
  // and one on host:80 both give http, host and 80, and so share their slots.
  std::string port = parsed ? Part(url, CURLUPART_PORT, CURLU_DEFAULT_PORT) : std::string();
  if (url) curl_url_cleanup(url);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  std::transform(host.begin(), host.end(), host.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  if (parsed && scheme != "http" && scheme != "https") {
    *error = HttpError::UnsupportedProtocol;
    *text = "Unsupported protocol \"" + scheme + "\"";
    return false;
  }
  if (!parsed || host.empty()) {
    *error = HttpError::Transport;
    *text = "Malformed address";
    return false;
  }
  *server = scheme + "://" + host + ":" + port;
  return true;
}

}  // namespace

CurlCore::CurlCore(CurlHttpClientSettings settings)
    : settings_(std::move(settings)), slots_(settings_.maxConnectionsPerServer) {
  GlobalInit();
  // Start takes the hash modulo the number of workers, so there must be at least one.
  int count = std::max(1, settings_.workerCount);
  for (int i = 0; i < count; ++i) workers_.push_back(std::make_unique<CurlWorker>(*this));
}

CurlCore::~CurlCore() {
  Shutdown();
}

std::shared_ptr<HttpTransfer> CurlCore::Start(HttpRequest request, HttpCallbacks callbacks,
                                              std::weak_ptr<CurlCore> self) {
  std::string server;
  HttpError error = HttpError::None;
  std::string text;
  bool accepted = ServerOf(request.url, &server, &error, &text);
  if (accepted && stopping_) {
    accepted = false;
    error = HttpError::Aborted;
    text = HttpErrorText(error);
  }
  // One worker per server: its connections then live in one connection cache, so the slots
  // bound the open connections too, not only the transfers.
  int worker = static_cast<int>(std::hash<std::string>{}(server) % workers_.size());
  auto transfer = std::make_shared<CurlTransfer>(std::move(request), std::move(callbacks),
                                                 std::move(server), worker, std::move(self));
  if (!accepted) {
    transfer->Finish(error, std::move(text));
  } else if (slots_.Enter(transfer)) {
    HandOver(transfer);
  }
  return transfer;
}

void CurlCore::AbortRequested(CurlTransfer& transfer) {
  if (std::shared_ptr<CurlTransfer> waiting = slots_.Withdraw(transfer)) {
    HandOver(std::move(waiting));  // its worker ends it, so onDone comes from a worker
    return;
  }
  // Its worker has it already: the wake cuts the poll short, so the abort flag is seen without
  // waiting out the interval.
  workers_[transfer.Worker()]->Wake();
}

void CurlCore::Released(CurlTransfer& transfer) {
  if (std::shared_ptr<CurlTransfer> next = slots_.Leave(transfer)) HandOver(std::move(next));
}

void CurlCore::HandOver(std::shared_ptr<CurlTransfer> transfer) {
  int worker = transfer->Worker();
  workers_[worker]->Submit(std::move(transfer));
}

void CurlCore::Shutdown() {
  // Only the first call does the work; a later one returns at once, even if the first is still
  // joining.
  if (stopping_.exchange(true)) return;
  // Waiting transfers end on their workers, which see the stop and abort them.
  for (auto& transfer : slots_.WithdrawAll()) HandOver(std::move(transfer));
  for (auto& worker : workers_) worker->Stop();
  // The threads are joined by now, so whatever still waits is ended on this one.
  for (auto& transfer : slots_.WithdrawAll()) transfer->Finish(HttpError::Aborted, {});
}

}  // namespace engine::net_detail
