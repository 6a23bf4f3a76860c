#include "engine/net/curl_http_client.h"

#include "engine/core/background_work.h"

#include "engine/net/curl_core.h"

namespace engine {

CurlHttpClient::CurlHttpClient(CurlHttpClientSettings settings)
    : core_(std::make_shared<net_detail::CurlCore>(std::move(settings))) {}

CurlHttpClient::~CurlHttpClient() {
  core_->Shutdown();
}

std::shared_ptr<HttpTransfer> CurlHttpClient::Start(HttpRequest request, HttpCallbacks callbacks) {
  // A transfer counts as background work until it ends, so a headless fixed-step run sees its
  // answer in the same frame however fast the network is.
  auto work = std::make_shared<BackgroundWork::Token>(BackgroundWork::Begin());
  callbacks.onDone = [done = std::move(callbacks.onDone), work](HttpResponse response) {
    if (done) done(std::move(response));
    work->Release();
  };
  return core_->Start(std::move(request), std::move(callbacks), core_);
}

}  // namespace engine
