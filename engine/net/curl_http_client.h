// The HTTP client on libcurl. Transfers run on a few worker threads; each server (scheme, host,
// port) gets at most maxConnectionsPerServer transfers at a time, and the others wait in its
// queue before they reach curl, so no request time-out runs while a request waits for a slot.
// Only http and https are spoken, for requests and redirects alike; certificate chain and host
// name checks are always on.
//
//   engine::HttpClient::SetDefault(std::make_shared<engine::CurlHttpClient>());
#pragma once

#include <memory>
#include <string>

#include "engine/net/http_client.h"

namespace engine {

namespace net_detail {
class CurlCore;
}

struct CurlHttpClientSettings {
  int maxConnectionsPerServer = 4;  // per scheme, host and port; at least 1
  int workerCount = 2;  // threads running transfers (each server's on one of them); at least 1
  // A PEM file of authorities trusted instead of the system's (test servers); empty: system.
  std::string caFile;
  double defaultConnectTimeoutSeconds = 30;  // for requests with connectTimeoutSeconds 0
};

class CurlHttpClient : public HttpClient {
 public:
  explicit CurlHttpClient(CurlHttpClientSettings settings = {});
  // Aborts every transfer (each gets its onDone) and joins the workers. Never call it from one
  // of the client's own callbacks.
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  // Refuses at once (onDone on the caller's thread) an address that is malformed or not
  // http/https, and any request once the client is shutting down.
  std::shared_ptr<HttpTransfer> Start(HttpRequest request, HttpCallbacks callbacks) override;

 private:
  std::shared_ptr<net_detail::CurlCore> core_;
};

}  // namespace engine
