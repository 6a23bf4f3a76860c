#include "engine/net/curl_http_client.h"

#include "engine/net/curl_core.h"

namespace engine {

CurlHttpClient::CurlHttpClient(CurlHttpClientSettings settings)
    : core_(std::make_shared<net_detail::CurlCore>(std::move(settings))) {}

CurlHttpClient::~CurlHttpClient() {
  core_->Shutdown();
}

std::shared_ptr<HttpTransfer> CurlHttpClient::Start(HttpRequest request, HttpCallbacks callbacks) {
  return core_->Start(std::move(request), std::move(callbacks), core_);
}

}  // namespace engine
