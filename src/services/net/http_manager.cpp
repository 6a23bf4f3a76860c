/*
 * Queues POST requests and runs them one at a time in the order they were added. POST creates the
 * manager object on demand and appends a session. OnUpdate removes finished sessions and starts
 * the front one, and Exchange converts the package, sends it, fills the answer and reports to the
 * hook and then the caller's callbacks. The queue, header, host, converter and hook live in shared
 * state, so a converter must be set before the first exchange runs.
 */
#include "src/services/net/http_manager.h"

#include <algorithm>
#include <exception>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/message.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/net/web_request.h"
#include "src/foundation/extensions/g.h"

namespace mossbay {

namespace {

struct ManagerState {
  std::optional<HttpHeaderMap> header;
  std::optional<std::string> host;
  std::shared_ptr<IHttpDataConvertor> convertor;
  std::shared_ptr<IHttpResponser> responser;
  engine::Ref<HttpManager> instance;
  std::vector<std::shared_ptr<HttpSession>> sessions;
};

ManagerState& S() {
  return engine::StaticReset::Hold([] { return ManagerState{}; });
}

// A missing hook vetoes nothing.
bool Continues(HttpResponseResult result) {
  return result == HttpResponseResult::CONTINUE;
}

void Fail(HttpSession& session, const std::string& error) {
  if (session.OnResponseFailed) session.OnResponseFailed(error);
}

}  // namespace

std::optional<HttpHeaderMap>& HttpManager::HTTPHeader() {
  return S().header;
}

// The setting is read on first use and then kept. The reference is writable, so a caller can
// replace the host for later requests.
std::string& HttpManager::HTTP_HOST_IP() {
  ManagerState& s = S();
  if (!s.host) {
    const std::string setting = G::MESSAGE_HOST();
    s.host = setting.empty() ? std::string("127.0.0.1") : setting;
  }
  return *s.host;
}

std::shared_ptr<IHttpDataConvertor>& HttpManager::DataConvertor() {
  return S().convertor;
}
std::shared_ptr<IHttpResponser>& HttpManager::HttpResponser() {
  return S().responser;
}
HttpManager* HttpManager::HttpManagerInstance() {
  return S().instance.get();
}
const std::vector<std::shared_ptr<HttpSession>>& HttpManager::HttpSessions() {
  return S().sessions;
}

void HttpManager::POST(std::shared_ptr<HttpSendPackage> package,
                       std::function<void(std::shared_ptr<HttpRevPackage>)> onSucceeded,
                       std::function<void(const std::string&)> onFailed) {
  ManagerState& s = S();
  // Runs before the package check, so even a call with a null package creates the manager. If the
  // manager has been destroyed, the next call makes a new one.
  if (!s.instance.live()) {
    engine::SceneObject* o = engine::SceneObject::Create("_orvel_http_request");
    o->KeepAcrossLoads();
    s.instance = o->AddComponent<HttpManager>();
    engine::Send(o, "OnNotifyInitialize");
  }
  if (!package) return;
  // A veto drops the package before it is queued, and neither callback is called.
  if (s.responser && !Continues(s.responser->OnNotifyBeforePost(*package))) return;
  auto session = std::make_shared<HttpSession>();
  session->SendPackage = std::move(package);
  session->OnResponseSuccessed = std::move(onSucceeded);
  session->OnResponseFailed = std::move(onFailed);
  s.sessions.push_back(std::move(session));
}

// Marks every queued session with this message API, not just the first. A waiting one is removed
// on the next update; one in progress runs on, but its outcome is no longer reported.
void HttpManager::KillSession(const std::string& messageApi) {
  for (const auto& session : S().sessions) {
    if (session->SendPackage && session->SendPackage->MessageAPI() == messageApi) {
      session->IsKilled = true;
    }
  }
}

void HttpManager::KillAllSession() {
  for (const auto& session : S().sessions) session->IsKilled = true;
}

void HttpManager::OnUpdate() {
  auto& sessions = S().sessions;
  // A killed session that is still processing stays at the front until Exchange completes it, so
  // the next request cannot start alongside it.
  sessions.erase(std::remove_if(sessions.begin(), sessions.end(),
                                [](const std::shared_ptr<HttpSession>& session) {
                                  return session->State == HttpSession::SessionState::Completed ||
                                         (session->IsKilled &&
                                          session->State != HttpSession::SessionState::Processing);
                                }),
                 sessions.end());
  // Only the front session is looked at, and only while it waits, which keeps a single exchange
  // running.
  if (!sessions.empty() && sessions.front()->State == HttpSession::SessionState::Wait) {
    sessions.front()->State = HttpSession::SessionState::Processing;
    StartRoutine(Exchange(sessions.front()));
  }
}

void HttpManager::OnDestroy() {
  S().sessions.clear();
}

// The session is held by shared pointer, so it outlives its removal from the queue while the
// exchange is suspended.
engine::Routine HttpManager::Exchange(std::shared_ptr<HttpSession> session) {
  co_await engine::WaitFixedStep();
  ManagerState& s = S();
  const std::shared_ptr<IHttpDataConvertor> convertor = s.convertor;
  if (!convertor) {
    engine::Log::Error("请在HttpManager中配置一个数据转化器");
    // This failure goes straight to the caller's callback without asking the hook.
    if (!session->IsKilled) Fail(*session, "请在HttpManager中配置一个数据转化器");
    session->State = HttpSession::SessionState::Completed;
    co_return;
  }
  // The session may have been killed during the fixed-step wait; then nothing is sent.
  if (!session->IsKilled) {
    const HttpSendPackage& package = *session->SendPackage;
    engine::WebRequestOptions options;
    std::string host = HTTP_HOST_IP();
    if (host.find("://") == std::string::npos) host = "http://" + host;
    options.url = host + package.MessageAPI();
    options.method = engine::HttpMethod::Post;
    std::string failure;
    try {
      options.uploadBody =
          convertor->ConvertSendNetDataToBytes(package, s.header ? &*s.header : nullptr);
    } catch (const std::exception& e) {
      // The error is kept as text rather than reported at once, so conversion, network and reading
      // failures all reach the same report below.
      failure = std::string("The package could not be converted: ") + e.what();
    }
    if (s.header) {
      for (const auto& [name, value] : *s.header) options.headers.push_back({name, value});
    }
    std::shared_ptr<engine::WebRequest> request;
    if (failure.empty()) {
      request = std::make_shared<engine::WebRequest>(std::move(options));
      request->Send();
      co_await engine::WaitFor(request);
    }
    // Checked again because a kill may have come while the request was under way.
    if (!session->IsKilled) {
      const std::shared_ptr<IHttpResponser> hook = S().responser;
      // The request is null when conversion failed, so the failure text has to be tested first.
      if (failure.empty() && request->HasError()) failure = request->Error();
      std::shared_ptr<HttpRevPackage> answer;
      if (failure.empty()) {
        answer = package.RelevantRevPackage();
        if (!answer) failure = "The package " + package.MessageAPI() + " has no response package";
      }
      if (failure.empty()) {
        HttpHeaderMap headers;
        // When a header name repeats, the last value wins.
        for (const engine::HttpHeader& h : request->ResponseHeaders()) headers[h.name] = h.value;
        try {
          convertor->FillRevNetData(*answer, request->Text(), headers);
        } catch (const std::exception& e) {
          failure = std::string("The answer could not be read: ") + e.what();
        }
      }
      if (!failure.empty()) {
        // The hook hears of the outcome first and can keep it from the caller's callback; without
        // a hook the callback is called directly.
        if (!hook || Continues(hook->OnNotifyResponseFailed(failure, package))) {
          Fail(*session, failure);
        }
      } else if (!hook || Continues(hook->OnNotifyResponseSucceed(*session))) {
        if (session->OnResponseSuccessed) session->OnResponseSuccessed(answer);
      }
      session->IsKilled = true;
    }
  }
  // Reached by killed sessions as well. Without this state the session would stay at the front and
  // block the queue.
  session->State = HttpSession::SessionState::Completed;
}

void RegisterHttpManagerTypes() {
  engine::Types::Register<HttpManager>("HttpManager").Base<engine::Behaviour>();
}

}  // namespace mossbay
