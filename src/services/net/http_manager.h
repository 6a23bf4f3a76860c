// Request/response exchanges of message packages, queued and run strictly one at a time in
// queue order on the engine's web request. A converter turns packages into bodies and answers
// into response packages; an optional hook may veto or observe each exchange. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "src/services/net/net_packages.h"

namespace mossbay {

class HttpSession {
 public:
  enum class SessionState { Wait = 0, Processing = 1, Completed = 2 };

  std::function<void(std::shared_ptr<HttpRevPackage>)> OnResponseSuccessed;
  std::function<void(const std::string& error)> OnResponseFailed;
  std::shared_ptr<HttpSendPackage> SendPackage;
  bool IsKilled = false;
  SessionState State = SessionState::Wait;
};

class HttpManager : public engine::Behaviour {
 public:
  // Headers of every request; none by default.
  static std::optional<HttpHeaderMap>& HTTPHeader();
  // The host prefix: the setting, "127.0.0.1" without one; http is assumed without a scheme.
  static std::string& HTTP_HOST_IP();
  static std::shared_ptr<IHttpDataConvertor>& DataConvertor();
  static std::shared_ptr<IHttpResponser>& HttpResponser();
  static HttpManager* HttpManagerInstance();
  static const std::vector<std::shared_ptr<HttpSession>>& HttpSessions();

  // Creates the manager when there is none, then queues the exchange (unless the hook vetoes).
  static void POST(std::shared_ptr<HttpSendPackage> package,
                   std::function<void(std::shared_ptr<HttpRevPackage>)> onSucceeded,
                   std::function<void(const std::string&)> onFailed);
  static void KillSession(const std::string& messageApi);
  static void KillAllSession();

  void OnUpdate() override;
  void OnDestroy() override;

 private:
  engine::Routine Exchange(std::shared_ptr<HttpSession> session);
};

void RegisterHttpManagerTypes();

}  // namespace mossbay
