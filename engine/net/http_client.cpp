/*
 * Keeps the process-wide client behind one mutex and holds the helpers for header lookup and error
 * text. Default hands out a shared pointer, so a caller's client lives on after SetDefault
 * replaces it. SetDefault swaps under the lock and lets the old client go after it.
 */
#include "engine/net/http_client.h"

#include <strings.h>
#include <mutex>

namespace engine {
namespace {

struct DefaultClient {
  std::mutex mutex;
  std::shared_ptr<HttpClient> client;
};

DefaultClient& Current() {
  static DefaultClient* current = new DefaultClient();  // never destroyed: workers may ask late
  return *current;
}

}  // namespace

const std::string* FindHeader(const HttpHeaders& headers, std::string_view name) {
  for (const HttpHeader& h : headers) {
    // Sizes are compared first: strncasecmp alone would let the header "Content-Length" match a
    // search for "Content".
    if (h.name.size() == name.size() && strncasecmp(h.name.data(), name.data(), name.size()) == 0) {
      return &h.value;
    }
  }
  return nullptr;
}

const char* HttpErrorText(HttpError error) {
  switch (error) {
    case HttpError::None:
      return "";
    case HttpError::Aborted:
      return "Request aborted";
    case HttpError::Timeout:
      return "Request timeout";
    case HttpError::Resolve:
      return "Cannot resolve destination host";
    case HttpError::Connect:
      return "Cannot connect to destination host";
    case HttpError::Tls:
      return "Unable to complete SSL connection";
    case HttpError::TooManyRedirects:
      return "Redirect limit exceeded";
    case HttpError::UnsupportedProtocol:
      return "Unsupported protocol";
    case HttpError::Transport:
      return "Transfer failed";
  }
  // Reached only by a value outside the enum; with no default case, a compiler can warn about a
  // new error that is missing above.
  return "Transfer failed";
}

std::shared_ptr<HttpClient> HttpClient::Default() {
  DefaultClient& d = Current();
  std::lock_guard<std::mutex> lock(d.mutex);
  return d.client;
}

void HttpClient::SetDefault(std::shared_ptr<HttpClient> client) {
  DefaultClient& d = Current();
  std::shared_ptr<HttpClient> old;
  {
    std::lock_guard<std::mutex> lock(d.mutex);
    old = std::move(d.client);
    d.client = std::move(client);
  }
  // `old` is released here, outside the lock: its destructor may wait for its workers.
}

}  // namespace engine
