// The HTTP client interface: one request, one streamed answer, callbacks on worker threads.
// Connection limits per server, certificate and host-name checks and the http/https-only
// protocol rule are settings of the concrete client, never of a request.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

enum class HttpMethod { Get = 0, Post = 1 };

struct HttpHeader {
  std::string name;
  std::string value;
};
// In the order sent or received; names compare case-insensitively.
using HttpHeaders = std::vector<HttpHeader>;

// The value of the first header called `name` (any case), or null.
const std::string* FindHeader(const HttpHeaders& headers, std::string_view name);

// Why a transfer ended without a complete answer.
enum class HttpError {
  None = 0,
  Aborted,              // Abort() or a callback returned false
  Timeout,              // connect, answer, total or stall time-out
  Resolve,              // host name lookup failed
  Connect,              // no connection to the server
  Tls,                  // certificate chain or host name check failed, or TLS failed
  TooManyRedirects,     // more than maxRedirects
  UnsupportedProtocol,  // a scheme (or redirect target) other than http and https
  Transport,            // anything else between us and the server
};

// A short English description of `error`, for answers that carry no text of their own.
const char* HttpErrorText(HttpError error);

// If-Modified-Since: none, an HTTP date text sent as it is, or Unix seconds.
using ModifiedSince = std::variant<std::monostate, std::string, std::int64_t>;

struct HttpRequest {
  HttpMethod method = HttpMethod::Get;
  std::string url;  // http:// or https://
  HttpHeaders headers;
  std::string body;  // sent with Post

  double connectTimeoutSeconds = 30;  // 0: the client's default
  double answerTimeoutSeconds = 0;    // until the answer's headers arrived; 0: none
  double totalTimeoutSeconds = 0;     // the whole transfer; 0: none
  // Stall: fails when fewer than stallBytesPerSecond arrive for stallSeconds; 0 s: off.
  double stallSeconds = 0;
  std::int64_t stallBytesPerSecond = 1;

  // Range: bytes from rangeStart to rangeEnd inclusive (to the end without rangeEnd).
  std::optional<std::int64_t> rangeStart;
  std::optional<std::int64_t> rangeEnd;
  ModifiedSince ifModifiedSince;

  // Bytes read from the connection at a time, and so the largest onBody piece; 0: the client's
  // default. Large bodies go faster in large pieces (fewer reads, fewer file writes).
  std::size_t receiveBufferBytes = 0;
  int maxRedirects = 10;         // 0: redirects are not followed
  bool freshConnection = false;  // true: the connection is not kept for later requests
};

struct HttpResponse {
  int statusCode = 0;  // 0 when no answer arrived
  HttpHeaders headers;
  // The body, when the callbacks had no onBody; otherwise the chunks went there.
  std::string body;
  std::int64_t contentLength = -1;  // announced length; -1 when not announced
  std::int64_t lastModified = -1;   // Last-Modified as Unix seconds; -1 when absent or unreadable
  HttpError error = HttpError::None;
  std::string errorText;  // the client's message for `error`; empty without error
};

// A transfer calls its callbacks one at a time, in order: onHeaders, onBody..., onDone.
struct HttpCallbacks {
  // Status and headers of the final answer (after redirects). False stops the transfer.
  std::function<bool(const HttpResponse& head)> onHeaders;
  // One piece of the body, in order. False stops the transfer (for example a failed write).
  std::function<bool(std::string_view chunk)> onBody;
  // Exactly once per started transfer, last.
  std::function<void(HttpResponse response)> onDone;
};

// One transfer in flight. Dropping the handle does not stop it.
class HttpTransfer {
 public:
  virtual ~HttpTransfer() = default;
  // Stops the transfer; onDone follows with HttpError::Aborted unless it had already begun.
  // Any thread; returns at once.
  virtual void Abort() = 0;
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;

  // Begins `request` and returns at once. Callbacks run on the client's worker threads; a
  // request refused at once may call onDone before Start returns, on the caller's thread.
  virtual std::shared_ptr<HttpTransfer> Start(HttpRequest request, HttpCallbacks callbacks) = 0;

  // The process-wide client; null until one is set. Any thread.
  static std::shared_ptr<HttpClient> Default();
  static void SetDefault(std::shared_ptr<HttpClient> client);
};

}  // namespace engine
