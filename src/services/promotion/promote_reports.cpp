/*
 * Keeps a queue of ad events as finished JSON texts and posts them, oldest first, to the report
 * address. ReportAd appends an event in memory, and UploadStep takes events from the front and
 * awaits Resend for one at a time. The outcome of each upload decides whether the event is dropped
 * or put back. SaveReportLog writes the queue to the preferences and InitReportLog reads it back,
 * so events added since the last save exist only in memory.
 */
#include "src/services/promotion/promote_reports.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/net/reachability.h"
#include "engine/net/web_request.h"
#include "engine/storage/preference_store.h"
#include "src/content/transfer/common_requests.h"
#include "src/foundation/core/text_case.h"
#include "src/foundation/crypt/crypt_utils.h"
#include "src/foundation/extensions/g.h"
#include "src/services/analytics/stored_text_queue.h"
#include "src/services/promotion/promote_manager.h"

namespace mossbay {

namespace promotion {

// The key goes after the body, and the body must be the very text that is sent, since a changed
// byte or key order gives another sign.
std::string GetSignValue(std::string_view appKey, std::string_view body) {
  std::string text(body);
  text += appKey;
  return AsciiLower(CryptUtils::Md5(text, CryptUtils::TextEncoding::Ascii));
}

std::string LocalTimeText(const engine::LocalCalendarTime& t) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return buf;
}

std::string TimeZoneText(int utcOffsetMinutes) {
  // Division truncates toward zero, so 330 gives 5, -210 gives -3, and -30 gives 0, which prints
  // as "+00:00".
  const int hours = utcOffsetMinutes / 60;  // minutes of the offset are dropped
  char buf[16];
  // The sign is printed apart from the digits because %02d would count it in the width and turn -5
  // into "-5" instead of "-05".
  std::snprintf(buf, sizeof buf, "%c%02d:00", hours < 0 ? '-' : '+', std::abs(hours));
  return buf;
}

}  // namespace promotion

namespace {

struct ReportState {
  std::deque<std::string> queue;
  // Set by ReportAd and cleared by SaveReportLog, so that an offline UploadStep does not write the
  // same queue again on each pass.
  bool needToSave = false;
};

ReportState& Reports() {
  return engine::StaticReset::Hold([] { return ReportState{}; });
}

// Accepted and Rejected both end an event's life; UploadStep puts it back on Retry alone.
enum class Upload { Accepted, Rejected, Retry };

// One signed upload. Only an answer of the 2xx kind counts as done; a refusal of the 4xx kind
// drops the event; anything else keeps it for a later pass.
engine::Routine Resend(std::string appKey, std::string data, std::shared_ptr<Upload> outcome) {
  *outcome = Upload::Retry;
  // The outcome is already Retry here, so returning early keeps the event.
  if (!engine::Reachability::IsReachable()) {
    engine::Log::Error("Internet not reachable!");
    co_return;
  }
  engine::WebRequestOptions options;
  options.url = G::REPORT_URL_AD();
  options.method = engine::HttpMethod::Post;
  // Copied, not moved, because the sign below is computed from the same text.
  options.uploadBody = data;
  options.redirectLimit = 1;
  options.timeoutSeconds = CommonRequests::kTimeoutSeconds;
  options.maxBodyBytes = CommonRequests::kMaxAnswerBytes;
  auto request = std::make_shared<engine::WebRequest>(std::move(options));
  request->SetRequestHeader("Content-Type", "application/json;charset=utf-8");
  // With an empty key the upload goes out without a "sign" header.
  if (!appKey.empty()) {
    const std::string sign = promotion::GetSignValue(appKey, data);
    request->SetRequestHeader("sign", sign);
    // The body carries the device identifier.
    if (engine::Application::IsDebugBuild()) engine::Log::Info("KEY: " + sign + "  <-  " + data);
  }
  request->Send();
  co_await engine::WaitFor(request);
  if (request->HasError()) {
    engine::Log::Error(engine::Application::IsDebugBuild()
                           ? CommonRequests::FailureLine(*request)
                           : request->options().url + "  \n< " +
                                 std::to_string(request->StatusCode()) +
                                 "  <- MOREGAME: " + request->Error());
    // A 404 drops the event, while a 503 or any other status outside 400 to 499 keeps it.
    const int status = request->StatusCode();
    *outcome = status >= 400 && status < 500 ? Upload::Rejected : Upload::Retry;
    co_return;
  }
  *outcome = Upload::Accepted;
}

}  // namespace

// A reference to the live queue, so later reports and uploads change what the caller sees.
const std::deque<std::string>& PromoteManager::mReportLog() {
  return Reports().queue;
}

bool PromoteManager::mNeedToSave() {
  return Reports().needToSave;
}

void PromoteManager::ReportAd(const std::string& promoteAppId, const std::string& actionType,
                              const std::string& pictureId, const std::string& adSource,
                              const std::string& adShowType, const std::string& adLocation) {
  // Room is made before the push, oldest events first. It takes a loop because restored events, or
  // one put back after a failed upload, can leave the queue over the limit.
  ReportState& s = Reports();
  while (s.queue.size() >= SaveMaxNum) s.queue.pop_front();
  ReportRequestModel model;
  model.udid = udid();
  model.appId = appId();
  model.promoteAppId = promoteAppId;
  model.deviceType = "IOS";
  model.channel = channel();
  model.version = version();
  model.actionType = actionType;
  model.adSource = adSource;
  model.adShowType = adShowType;
  model.pictureId = pictureId;
  model.adLocation = adLocation;
  model.localTime = promotion::LocalTimeText(engine::Time::WallLocalNow());
  model.localTimeZone = promotion::TimeZoneText(engine::Time::WallUtcOffsetMinutes());
  const nlohmann::ordered_json j = model;
  // Dumped once, so a retry sends the same body with the event's original local time. The replace
  // handler substitutes invalid UTF-8, which would otherwise make dump throw.
  s.queue.push_back(j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
  s.needToSave = true;
}

void PromoteManager::SaveReportLog() {
  ReportState& s = Reports();
  s.needToSave = false;
  engine::PreferenceStore& prefs = engine::PreferenceStore::Instance();
  prefs.SetString(REPORT_KEY, EncodeTextQueue(s.queue));
  prefs.Save();
}

// Empties only the queue in memory; the stored copy stays until the next SaveReportLog.
void PromoteManager::ClearReportLog() {
  Reports().queue.clear();
}

// Appends to whatever is queued, so a second call would add the stored events twice.
void PromoteManager::InitReportLog() {
  ReportState& s = Reports();
  for (std::string& text :
       DecodeTextQueue(engine::PreferenceStore::Instance().GetString(REPORT_KEY))) {
    s.queue.push_back(std::move(text));
  }
}

engine::Routine PromoteManager::UploadStep() {
  ReportState& s = Reports();
  if (s.queue.empty()) co_return;
  if (!engine::Reachability::IsReachable()) {
    if (s.needToSave) SaveReportLog();
    co_return;
  }
  // Fixed before the first wait, so events reported during the pass cannot prolong it.
  const std::size_t n = std::min(s.queue.size(), SendNumPer);
  // empty() is tested again each time because the queue can be cleared while Resend is waiting.
  for (std::size_t i = 0; i < n && !s.queue.empty(); ++i) {
    // Taken out before the wait, so a ReportAd that trims the front meanwhile cannot remove the
    // event being sent.
    std::string text = std::move(s.queue.front());
    s.queue.pop_front();
    if (text.empty()) continue;
    auto outcome = std::make_shared<Upload>(Upload::Retry);
    co_await Resend(appKey(), text, outcome);
    if (*outcome == Upload::Retry) {
      // Kept at the front for the next pass; this pass stops so a failing collector gets one
      // request per pass.
      s.queue.push_front(std::move(text));
      break;
    }
  }
  // Stores the shortened queue, so events already sent do not come back after a restart.
  SaveReportLog();
}

}  // namespace mossbay
