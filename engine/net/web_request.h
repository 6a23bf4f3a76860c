// The engine-level request that components and scripts poll once per frame. It works on a
// worker; the main thread sees it done from the end of the frame in which the work finished,
// or at once from Wait.
//
//   auto req = std::make_shared<engine::WebRequest>("https://example.org/a.json");
//   req->Send();
//   co_await engine::WaitFor(req);  // or poll req->IsDone() each frame
//   if (req->Error().empty()) Use(req->Text());
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/async_operation.h"
#include "engine/net/http_client.h"

namespace engine {

namespace net_detail {
struct WebRequestState;
}

struct WebRequestOptions {
  std::string url;  // file://, http:// or https://
  HttpMethod method = HttpMethod::Get;
  std::string uploadBody;  // sent with Post
  HttpHeaders headers;
  int redirectLimit = 10;
  double timeoutSeconds = 0;  // whole request; 0: none
  // Bodies larger than this fail instead of filling memory.
  std::int64_t maxBodyBytes = 64 * 1024 * 1024;
  // False for a request whose answer nobody reads (a report post): its body and headers are
  // dropped as they arrive, on the worker, so no size limit applies; status and errors still
  // come back.
  bool keepAnswer = true;
};

class WebRequest : public AsyncOperation {
 public:
  explicit WebRequest(WebRequestOptions options);
  explicit WebRequest(std::string url);
  // Aborts the work when still in flight.
  ~WebRequest() override;
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  // The local file a "file://" address names (the forms Send accepts); none for other addresses.
  static std::optional<std::filesystem::path> LocalFile(std::string_view url);

  // The options may change until Send.
  WebRequestOptions& options() { return options_; }
  const WebRequestOptions& options() const { return options_; }
  void SetRequestHeader(std::string name, std::string value);

  // Starts the work. Main thread; false (and nothing happens) when already sent.
  bool Send();
  bool IsSent() const { return sent_; }

  // Main thread. True from the end of the frame in which the work finished, or after Wait.
  bool IsDone() const override { return done_; }
  // Main thread: runs once, right after the request turns done (at a frame end or in Wait), so
  // an owner of many requests need not look at each every frame. It may destroy other requests
  // (the hooks of a frame end run once all its requests are published, even for a request an
  // earlier hook dropped), not this one.
  void SetOnDone(std::function<void()> onDone) { onDone_ = std::move(onDone); }
  // 0 to 1: received bytes over the announced length; 1 once done.
  float Progress() const override;
  // Blocks the calling (main) thread up to `seconds` for the work to finish; true when done.
  bool Wait(double seconds);
  // Stops the work; the request ends with the error "Request aborted" unless it had finished.
  void Abort();

  // Results, valid once done.
  // 200 for a read file; the answer's status for http(s); 0 for file and transport errors.
  int StatusCode() const { return statusCode_; }
  // Empty on success; "<code> <reason>" for an HTTP error status; the failure's text otherwise.
  const std::string& Error() const { return error_; }
  bool HasError() const { return !error_.empty(); }
  // The body bytes (texture decoding and other consumers read these).
  const std::string& Body() const { return body_; }
  std::string_view Text() const { return body_; }
  const HttpHeaders& ResponseHeaders() const { return responseHeaders_; }
  // A response header by name (any case), or null.
  const std::string* FindResponseHeader(std::string_view name) const;
  // Bytes received so far; any time.
  std::int64_t DownloadedBytes() const;

 private:
  friend class WebRequestPump;
  void StartFile(const std::filesystem::path& path);
  void StartHttp();
  // Takes over the worker's results when the work finished. Main thread.
  bool Publish();

  WebRequestOptions options_;
  std::shared_ptr<net_detail::WebRequestState> state_;
  std::shared_ptr<HttpTransfer> transfer_;
  bool sent_ = false;
  bool done_ = false;
  int statusCode_ = 0;
  std::string error_;
  std::string body_;
  HttpHeaders responseHeaders_;
  std::function<void()> onDone_;
};

}  // namespace engine
