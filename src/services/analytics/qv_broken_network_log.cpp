/*
 * Holds unsent event texts in one static list and decides what becomes of failed posts. The two
 * AddNewLog overloads are separate paths: the first fills the list, which OnUpdate stores or
 * drains, while the second hands a failed post straight back through resendFailed without touching
 * the list. Init must supply both callbacks before anything can be sent again.
 */
#include "src/services/analytics/qv_broken_network_log.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/net/reachability.h"
#include "engine/storage/preference_store.h"
#include "src/services/analytics/stored_text_queue.h"

namespace mossbay {

namespace {

struct QueueState {
  bool isInit = false;
  bool needToSave = false;
  float updateTime = 0;
  std::deque<std::string> jsonList;
  QVBrokenNetworkLog::ResendCallback resend;
  QVBrokenNetworkLog::ResendFailedCallback resendFailed;
};

QueueState& S() {
  return engine::StaticReset::Hold([] { return QueueState{}; });
}

}  // namespace

void QVBrokenNetworkLog::Init(engine::Transform* parent, ResendCallback resend,
                              ResendFailedCallback resendFailed) {
  QueueState& s = S();
  // Later calls are ignored, callbacks included, until OnDestroy clears the flag.
  if (s.isInit) return;
  s.isInit = true;
  s.resend = std::move(resend);
  s.resendFailed = std::move(resendFailed);
  engine::SceneObject* o = engine::SceneObject::Create();
  o->AddComponent<QVBrokenNetworkLog>();
  if (parent) o->transform()->SetParent(parent, true);
}

void QVBrokenNetworkLog::AddNewLog(std::string json) {
  QueueState& s = S();
  while (s.jsonList.size() >= SaveMaxNum) s.jsonList.pop_front();
  s.jsonList.push_back(std::move(json));
  // Only marks the list as changed; writing is left to OnUpdate, a pause or destruction, so a
  // burst of events does not cause a write for each.
  s.needToSave = true;
}

void QVBrokenNetworkLog::AddNewLog(std::string_view error, const std::string& data,
                                   const engine::HttpHeaders& headers, int attempt) {
  // The collector refused the content itself, so the same body is not posted again.
  if (error == "400 Bad Request") return;
  QueueState& s = S();
  if (!s.resendFailed) return;
  if (attempt >= kMaxRePosts) {
    engine::Log::Warning("QV event dropped after " + std::to_string(attempt) + " re-posts");
    return;
  }
  // Attempts 0, 1 and 2 wait 2, 4 and 8 seconds and go out as 1, 2 and 3; a failure at 3 is
  // dropped above.
  s.resendFailed(data, headers, attempt + 1, kFirstRePostDelaySeconds * std::ldexp(1.0, attempt));
}

bool QVBrokenNetworkLog::IsInit() {
  return S().isInit;
}
bool QVBrokenNetworkLog::NeedToSave() {
  return S().needToSave;
}
const std::deque<std::string>& QVBrokenNetworkLog::jsonList() {
  return S().jsonList;
}

// Writes the whole list under one key. An empty list is written too, which removes sent events
// from the store.
void QVBrokenNetworkLog::Save() {
  QueueState& s = S();
  s.needToSave = false;
  engine::PreferenceStore& prefs = engine::PreferenceStore::Instance();
  prefs.SetString(QVKeyName, EncodeTextQueue(s.jsonList));
  prefs.Save();
}

void QVBrokenNetworkLog::OnStart() {
  QueueState& s = S();
  for (std::string& text :
       DecodeTextQueue(engine::PreferenceStore::Instance().GetString(QVKeyName))) {
    // Stored events go behind any queued since Init. The limit is not applied here; the loop in
    // AddNewLog trims a longer list at the next event.
    s.jsonList.push_back(std::move(text));
  }
}

void QVBrokenNetworkLog::OnUpdate() {
  QueueState& s = S();
  if (s.jsonList.empty()) return;
  if (!engine::Reachability::IsReachable()) {
    // Offline, the list is written only if it changed, and at most once per SaveTimeGap.
    if (!s.needToSave) return;
    s.updateTime += engine::Time::UnscaledDeltaTime();
    if (s.updateTime >= SaveTimeGap) {
      s.updateTime = 0;
      Save();
    }
    return;
  }
  // Without a callback the events stay in the list.
  if (!s.resend) return;
  const std::size_t n = std::min(s.jsonList.size(), SendNumPer);
  for (std::size_t i = 0; i < n; ++i) {
    // Taken out before the callback runs, so the text stays valid whatever happens to the list.
    std::string json = std::move(s.jsonList.front());
    s.jsonList.pop_front();
    if (!json.empty()) s.resend(json);
  }
  // Rewriting and committing the whole queue every frame would make the disk, not the network,
  // set the pace: it is stored once a second while it drains, and at once when it is empty. A
  // kill in between sends the last second's events again rather than losing any.
  s.needToSave = true;
  s.updateTime += engine::Time::UnscaledDeltaTime();
  if (s.jsonList.empty() || s.updateTime >= SaveTimeGap) {
    s.updateTime = 0;
    Save();
  }
}

void QVBrokenNetworkLog::OnPause(bool paused) {
  if (paused) Save();
}

void QVBrokenNetworkLog::OnDestroy() {
  // Must precede the clear below, or an empty list would replace the stored events. With isInit
  // reset, a later Init creates a new component whose OnStart loads them again.
  Save();
  QueueState& s = S();
  s.isInit = false;
  s.updateTime = 0;
  s.jsonList.clear();
  s.resend = nullptr;
  s.resendFailed = nullptr;
}

void RegisterQVBrokenNetworkLogTypes() {
  engine::Types::Register<QVBrokenNetworkLog>("QVBrokenNetworkLog").Base<engine::Behaviour>();
}

}  // namespace mossbay
