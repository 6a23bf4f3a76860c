// The shared part of the curl client: settings, connection slots and workers. Transfers keep
// a weak reference to it so an abort can find a waiting transfer. Locks are never nested: the
// slots' lock and each worker's inbox lock are each taken alone, and no callback runs under
// either. Private to engine/net.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "engine/net/curl_http_client.h"
#include "engine/net/curl_transfer.h"
#include "engine/net/curl_worker.h"
#include "engine/net/server_slots.h"

namespace engine::net_detail {

class CurlCore {
 public:
  explicit CurlCore(CurlHttpClientSettings settings);
  ~CurlCore();

  const CurlHttpClientSettings& Settings() const { return settings_; }
  // True from the start of Shutdown: nothing enters curl any more.
  bool Stopping() const { return stopping_.load(); }

  std::shared_ptr<HttpTransfer> Start(HttpRequest request, HttpCallbacks callbacks,
                                      std::weak_ptr<CurlCore> self);
  // A transfer was asked to abort: a waiting one leaves its queue and ends on its worker.
  void AbortRequested(CurlTransfer& transfer);
  // A transfer that may hold a slot ended; the next waiting one of its server starts.
  void Released(CurlTransfer& transfer);
  // Ends every transfer and joins the workers.
  void Shutdown();

 private:
  void HandOver(std::shared_ptr<CurlTransfer> transfer);

  const CurlHttpClientSettings settings_;
  ServerSlots slots_;
  std::vector<std::unique_ptr<CurlWorker>> workers_;
  std::atomic<bool> stopping_{false};
};

}  // namespace engine::net_detail
