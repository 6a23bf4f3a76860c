/*
 * Sends JSON and image requests over HTTP and passes the decoded answer to a callback. Each
 * request first checks reachability, is built by MakeRequest with the shared time-out and size
 * limit, and is then awaited, or waited for in SyncRequestJson. The callback runs only after a
 * usable answer; on failure the caller hears nothing and must not count on being called.
 */
#include "src/content/transfer/common_requests.h"

#include "engine/core/log.h"
#include "engine/net/reachability.h"

namespace mossbay {

namespace {

bool CheckReachable() {
  if (engine::Reachability::IsReachable()) return true;
  engine::Log::Error("Internet not reachable!");
  return false;
}

// Takes its strings by value and moves them into the options, so the request owns its url and body
// and does not depend on the caller's.
std::shared_ptr<engine::WebRequest> MakeRequest(std::string url, engine::HttpMethod method,
                                                std::string body, int redirectLimit) {
  engine::WebRequestOptions options;
  options.url = std::move(url);
  options.method = method;
  options.uploadBody = std::move(body);
  options.redirectLimit = redirectLimit;
  options.timeoutSeconds = CommonRequests::kTimeoutSeconds;
  options.maxBodyBytes = CommonRequests::kMaxAnswerBytes;
  return std::make_shared<engine::WebRequest>(std::move(options));
}

// The answer read as JSON; false (logged) when it is not JSON.
bool ParseAnswer(const engine::WebRequest& request, nlohmann::json& out) {
  try {
    // parse throws on malformed text before the assignment, so out keeps its old value on failure.
    out = nlohmann::json::parse(request.Text());
    return true;
  } catch (const std::exception& e) {
    CommonRequests::LogReadError(request.options().url, e.what(), request.Text());
    return false;
  }
}

// Redirect limits: 1 for the POST and the picture; the GET and the blocking POST keep the
// client's own limit.
constexpr int kOneRedirect = 1;
constexpr int kDefaultRedirects = 10;

}  // namespace

// For a 404 this reads as the url, then on a new line "< 404  <- MOREGAME: ", the error and the
// answer's body.
std::string CommonRequests::FailureLine(const engine::WebRequest& request) {
  return request.options().url + "  \n< " + std::to_string(request.StatusCode()) +
         "  <- MOREGAME: " + request.Error() + " " + std::string(request.Text());
}

void CommonRequests::LogReadError(const std::string& url, const std::string& what,
                                  std::string_view body) {
  engine::Log::Error(url + "\n-> " + what + "\n" + std::string(body));
}

// The strings come by value because the routine outlives the call that started it, and references
// could dangle across co_await. An empty answer ends it without a log line or a callback.
engine::Routine CommonRequests::RequestJson(std::string url, std::string data, std::string signKey,
                                            std::string signKeyValue, JsonPostCallback callback) {
  if (!CheckReachable()) co_return;
  auto request = MakeRequest(url, engine::HttpMethod::Post, std::move(data), kOneRedirect);
  request->SetRequestHeader("Content-Type", "application/json;charset=utf-8");
  // Without a value the signing header is left out altogether rather than sent empty.
  if (!signKeyValue.empty()) request->SetRequestHeader(signKey, signKeyValue);
  request->Send();
  co_await engine::WaitFor(request);
  if (request->HasError()) {
    engine::Log::Error(FailureLine(*request));
    co_return;
  }
  if (request->Text().empty()) co_return;
  nlohmann::json record;
  if (!ParseAnswer(*request, record)) co_return;
  // Request and record are locals of this routine, so a callback must copy what it wants to keep
  // beyond the call.
  if (callback) callback(*request, record);
}

// Unlike the POST form, a failed request is only a warning here, while an empty answer is logged
// as an error.
engine::Routine CommonRequests::RequestJson(std::string url, JsonCallback callback) {
  if (!CheckReachable()) co_return;
  auto request = MakeRequest(url, engine::HttpMethod::Get, {}, kDefaultRedirects);
  request->Send();
  co_await engine::WaitFor(request);
  if (request->HasError()) {
    engine::Log::Warning(FailureLine(*request));
    co_return;
  }
  if (request->Text().empty()) {
    engine::Log::Error(url + "  <- MOREGAME: response->" + std::string(request->Text()));
    co_return;
  }
  nlohmann::json record;
  if (!ParseAnswer(*request, record)) co_return;
  if (callback) callback(record);
}

// Only the width decides whether a decoded picture is passed on: 64 pixels is dropped without a
// log line, 65 reaches the callback, whatever the height.
engine::Routine CommonRequests::RequestImage(std::string url, ImageCallback callback) {
  if (!CheckReachable()) co_return;
  if (url.empty()) {
    engine::Log::Warning("You are request a null/empty url of image!");
    co_return;
  }
  auto request = MakeRequest(url, engine::HttpMethod::Get, {}, kOneRedirect);
  request->Send();
  co_await engine::WaitFor(request);
  if (request->HasError()) {
    engine::Log::Warning(FailureLine(*request));
    co_return;
  }
  std::string error;
  std::shared_ptr<engine::Texture> texture = engine::Texture::Decode(request->Body(), &error);
  if (!texture) {
    // The body is left empty, which keeps raw image bytes out of the log.
    LogReadError(url, error, {});
    co_return;
  }
  // Placeholder-sized pictures are not worth showing.
  if (texture->width() > 64 && callback) callback(texture, url);
}

// Blocks the calling thread until the answer is there or the wait runs out, which is why
// references are enough for its arguments. The callback runs before this returns.
void CommonRequests::SyncRequestJson(const std::string& url, const std::string& data,
                                     const JsonCallback& callback) {
  if (!CheckReachable()) return;
  auto request = MakeRequest(url, engine::HttpMethod::Post, data, kDefaultRedirects);
  request->SetRequestHeader("Content-Type", "application/json;charset=utf-8");
  request->Send();
  // The request's own time-out ends it; the margin only covers the hand-over.
  request->Wait(kTimeoutSeconds + 1);
  // Abort may itself complete the request, so IsDone is asked again below. Only a completed
  // request is asked for its status and error; otherwise a fixed time-out line with status 0 is
  // logged.
  if (!request->IsDone()) request->Abort();
  if (!request->IsDone() || request->HasError()) {
    engine::Log::Error(request->IsDone() ? FailureLine(*request)
                                         : url + "  \n< 0  <- MOREGAME: Request timed out ");
    return;
  }
  if (request->Text().empty()) {
    engine::Log::Error(url + "  <- MOREGAME: response->" + std::string(request->Text()));
    return;
  }
  nlohmann::json record;
  if (!ParseAnswer(*request, record)) return;
  engine::Log::Info(url + "  \n" + data + "\n->\n" + std::string(request->Text()));
  if (callback) callback(record);
}

}  // namespace mossbay
