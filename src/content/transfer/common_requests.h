// Resumable request routines shared by the online services: a JSON POST with an optional sign
// header, a JSON GET, a picture download and a blocking JSON POST. Each checks reachability
// first, allows 5 seconds, logs its failures and never reports an error to its caller: the
// callback simply does not run. Main thread; start the routines on a host behaviour.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/texture.h"
#include "engine/core/routine.h"
#include "engine/net/web_request.h"

namespace mossbay {

class CommonRequests {
 public:
  static constexpr double kTimeoutSeconds = 5;
  // Answers larger than this are failures, never read.
  static constexpr std::int64_t kMaxAnswerBytes = 8 << 20;

  using JsonPostCallback = std::function<void(engine::WebRequest& request, const nlohmann::json&)>;
  using JsonCallback = std::function<void(const nlohmann::json&)>;
  using ImageCallback =
      std::function<void(std::shared_ptr<engine::Texture> texture, const std::string& url)>;

  // POST of `data` as UTF-8 JSON, header `signKey` = `signKeyValue` when the value is not empty;
  // a non-empty answer read as JSON goes to `callback`.
  static engine::Routine RequestJson(std::string url, std::string data, std::string signKey,
                                     std::string signKeyValue, JsonPostCallback callback);
  // GET; a non-empty answer read as JSON goes to `callback`.
  static engine::Routine RequestJson(std::string url, JsonCallback callback);
  // A picture; `callback` gets it only when decoded and wider than 64 pixels.
  static engine::Routine RequestImage(std::string url, ImageCallback callback);
  // The POST without sign header, blocking the calling thread until it ends (at most the
  // time-out).
  static void SyncRequestJson(const std::string& url, const std::string& data,
                              const JsonCallback& callback);

  // The same, with the answer read as a record T (a from_json for T); a failed read is logged.
  template <class T>
  static engine::Routine RequestInfo(std::string url, std::string data, std::string signKey,
                                     std::string signKeyValue,
                                     std::function<void(engine::WebRequest&, T)> callback) {
    return RequestJson(std::move(url), std::move(data), std::move(signKey), std::move(signKeyValue),
                       [callback](engine::WebRequest& request, const nlohmann::json& j) {
                         T record{};
                         if (!ReadRecord(request.options().url, j, record, request.Text())) return;
                         if (callback) callback(request, std::move(record));
                       });
  }
  template <class T>
  static engine::Routine RequestInfo(std::string url, std::function<void(T)> callback) {
    std::string at = url;
    return RequestJson(std::move(url), [callback, at](const nlohmann::json& j) {
      T record{};
      if (!ReadRecord(at, j, record, j.dump())) return;
      if (callback) callback(std::move(record));
    });
  }
  template <class T>
  static void SyncRequestInfo(const std::string& url, const std::string& data,
                              const std::function<void(T)>& callback) {
    SyncRequestJson(url, data, [&](const nlohmann::json& j) {
      T record{};
      if (!ReadRecord(url, j, record, j.dump())) return;
      if (callback) callback(std::move(record));
    });
  }

  // The shared failure line: URL, "  \n< ", status, "  <- MOREGAME: ", error, " ", body.
  static std::string FailureLine(const engine::WebRequest& request);
  // Logs the error URL + "\n-> " + what + "\n" + body.
  static void LogReadError(const std::string& url, const std::string& what, std::string_view body);

 private:
  CommonRequests() = delete;

  template <class T>
  static bool ReadRecord(const std::string& url, const nlohmann::json& j, T& record,
                         std::string_view body) {
    try {
      record = j.get<T>();
      return true;
    } catch (const std::exception& e) {
      LogReadError(url, e.what(), body);
      return false;
    }
  }
};

}  // namespace mossbay
