// Makes HTTP error answers usable as answers: a 404 or a 304 is a response with its status,
// not a failure. Only a transfer that got no answer at all is an error.
#pragma once

#include <string>

#include "engine/net/http_client.h"

namespace mossbay {

struct WebResponseResult {
  bool hasResponse = false;       // an answer arrived, whatever its status
  engine::HttpResponse response;  // the answer (status, headers, body) when hasResponse
  engine::HttpError error = engine::HttpError::None;  // why there is no answer
  std::string errorText;
};

class WebRequestExtensions {
 public:
  // Completes a transfer from what its onDone received.
  static WebResponseResult BetterEndGetResponse(engine::HttpResponse response);
  // Sends `request` on the default client and waits up to `waitSeconds` for it (a transfer
  // still running then is aborted and reported as a time-out). Not on a client thread.
  static WebResponseResult BetterGetResponse(engine::HttpRequest request, double waitSeconds = 240);

 private:
  WebRequestExtensions() = delete;
};

}  // namespace mossbay
