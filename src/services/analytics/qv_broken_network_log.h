// The analytics offline queue: events that could not be sent while the device was offline,
// kept in the preference store across runs and handed back to the tracker, at most five a
// frame, once the internet is reachable (stored once a second while it drains, and when it is
// empty). It also routes failed posts: the collector's
// "400 Bad Request" is dropped, other failures are posted again a bounded number of times with
// a growing delay. The queue is static; the component drives it. Main thread.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/net/http_client.h"

namespace mossbay {

class QVBrokenNetworkLog : public engine::Behaviour {
 public:
  static constexpr float SaveTimeGap = 1.0f;
  static constexpr std::string_view QVKeyName = "QVJsonName";
  static constexpr std::size_t SaveMaxNum = 2000;
  static constexpr std::size_t SendNumPer = 5;
  // A failed post goes out again at most this many times, after 2, 4, 8... seconds.
  static constexpr int kMaxRePosts = 3;
  static constexpr double kFirstRePostDelaySeconds = 2;

  using ResendCallback = std::function<void(const std::string& json)>;
  // Posts a failed body again after `delaySeconds`; `attempt` counts the re-posts so far.
  using ResendFailedCallback =
      std::function<void(const std::string& body, const engine::HttpHeaders& headers, int attempt,
                         double delaySeconds)>;

  // Once per run: keeps the callbacks and puts the queue's component under `parent`.
  static void Init(engine::Transform* parent, ResendCallback resend,
                   ResendFailedCallback resendFailed);
  // Queues one unsent event; the oldest goes when 2000 are waiting.
  static void AddNewLog(std::string json);
  // Routes one failed post; `attempt` is the number of re-posts it has had.
  static void AddNewLog(std::string_view error, const std::string& data,
                        const engine::HttpHeaders& headers, int attempt = 0);

  static bool IsInit();
  static bool NeedToSave();
  static const std::deque<std::string>& jsonList();
  static void Save();

  void OnStart() override;
  void OnUpdate() override;
  void OnPause(bool paused) override;
  void OnDestroy() override;
};

void RegisterQVBrokenNetworkLogTypes();

}  // namespace mossbay
