// Message packages of the request/response framework: a send package names its API path and
// the response package to fill; converters turn packages into bodies and answers into packages.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace mossbay {

class INetPackage {
 public:
  virtual ~INetPackage() = default;
  // The package as JSON text; none here.
  virtual std::optional<std::string> ToJson() const { return std::nullopt; }
  virtual void SerializeFromJson(const nlohmann::json& /*value*/) {}
  // Parses `text` and hands it to the first form; false when it is not JSON.
  virtual bool SerializeFromJson(std::string_view text);
};

// Plain parses of a text; none when it does not parse whole.
class StringConvertPackege : public INetPackage {
 public:
  static std::string To_string(std::string_view text) { return std::string(text); }
  static std::optional<double> To_double(std::string_view text);
  static std::optional<float> To_float(std::string_view text);
  static std::optional<bool> To_bool(std::string_view text);
  static std::optional<std::uint8_t> To_byte(std::string_view text);
  static std::optional<std::int64_t> To_long(std::string_view text);
  static std::optional<std::int32_t> To_int(std::string_view text);
};

class HttpPublicPackage : public StringConvertPackege {};

class HttpPackage : public StringConvertPackege {
 public:
  // The API path appended to the host.
  virtual std::string MessageAPI() const { return "Unknown"; }
};

class HttpRevPackage : public HttpPackage {};

class HttpSendPackage : public HttpPackage {
 public:
  // The response package the answer fills; none here.
  virtual std::shared_ptr<HttpRevPackage> RelevantRevPackage() const { return nullptr; }
};

class SocketPackage : public INetPackage {};

using HttpHeaderMap = std::map<std::string, std::string>;

class IHttpDataConvertor {
 public:
  virtual ~IHttpDataConvertor() = default;
  virtual std::string ConvertSendNetDataToBytes(const HttpSendPackage& package,
                                                const HttpHeaderMap* headers) = 0;
  virtual void FillRevNetData(HttpRevPackage& package, std::string_view answer,
                              const HttpHeaderMap& responseHeaders) = 0;
};

enum class HttpResponseResult { BREAK = 0, CONTINUE = 1 };

class HttpSession;

class IHttpResponser {
 public:
  virtual ~IHttpResponser() = default;
  virtual HttpResponseResult OnNotifyBeforePost(const HttpSendPackage& package) = 0;
  virtual HttpResponseResult OnNotifyResponseSucceed(const HttpSession& session) = 0;
  virtual HttpResponseResult OnNotifyResponseFailed(const std::string& error,
                                                    const HttpSendPackage& package) = 0;
};

}  // namespace mossbay
