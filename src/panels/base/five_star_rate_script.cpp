/*
 * Gives a one-time reward for a visit to the rating page. IsShowRate is the gate for showing,
 * tapping and rewarding: it checks the stored reviewed flag, then asks the device side afresh and
 * keeps the answer in data. OnRateClicked stores the time and opens the page; OnEnterForeground
 * compares that time with the clock and, if enough has passed, sets the flag and raises
 * OnFinishRate. The time lives in the preference store, so a tap from an earlier run counts as
 * well.
 */
#include "src/panels/base/five_star_rate_script.h"

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/storage/preference_store.h"
#include "engine/tween/tweens.h"
#include "src/bridge/platform/qz_utils_device.h"
#include "src/bridge/qz_action_codes.h"
#include "src/bridge/qz_utils.h"
#include "src/foundation/i18n/i18n.h"
#include "src/foundation/ui/event_trigger_listener.h"
#include "src/panels/base/rate_time_text.h"

namespace mossbay {

namespace {

using Listener = ORVEL::MODULE::EventTriggerListener;

// Malformed text gives a discarded value instead of an exception, and so nullopt. In a valid
// object, a missing or wrongly typed entry keeps its default: "true" as a string leaves ifButtShow
// false.
std::optional<FiveStarRateScript::RewardModel> ParseRewardModel(const std::string& text) {
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  FiveStarRateScript::RewardModel model;
  const auto show = j.find("ifButtShow");
  if (show != j.end() && show->is_boolean()) model.ifButtShow = show->get<bool>();
  const auto countdown = j.find("buttCloseCountdown");
  if (countdown != j.end() && countdown->is_number_integer()) {
    // Clamped as 64 bits before the cast, so a huge number cannot wrap: -3 becomes 0 and 100000
    // becomes 86400.
    const std::int64_t v = countdown->get<std::int64_t>();
    // A day at most: the cross must come back within the session.
    model.buttCloseCountdown = static_cast<std::int32_t>(v < 0 ? 0 : (v > 86400 ? 86400 : v));
  }
  return model;
}

std::int64_t NowSeconds() {
  return engine::Time::WallUnixMillis() / 1000;
}

}  // namespace

// Has a side effect: data is replaced by each new answer, and emptied when there is none. Once the
// reviewed flag is set, it returns before asking and data stays as it was.
bool FiveStarRateScript::IsShowRate() {
  if (engine::PreferenceStore::Instance().GetInt(RATE_KEY, 0) == 1) return false;
  const std::optional<std::string> answer =
      QZUtils::CallAction_Retstr(QZUtils::_ACTION_GET_PRAISE_REWARD_PARAMS, "");
  data = answer ? ParseRewardModel(*answer) : std::nullopt;
  return data && data->ifButtShow;
}

void FiveStarRateScript::OnStart() {
  StartRoutine(Appear());
}

engine::Routine FiveStarRateScript::Appear() {
  // Scaled to nothing before the offer is checked, so a button that is not wanted disappears
  // without having been seen.
  transform()->SetLocalScale(engine::Vec3(0));
  if (closeBtn) closeBtn->transform()->SetLocalScale(engine::Vec3(0));
  if (!IsShowRate()) {
    engine::Destroy(sceneObject());
    co_return;
  }
  engine::Ref<FiveStarRateScript> self(this);
  // Drops handles from an earlier start before new ones overwrite them.
  Unsubscribe();
  if (QZApplication* app = QZApplication::AppInstance()) {
    app_ = app;
    background_ = app->onApplicationDidEnterBackground.Subscribe([] {});
    foreground_ = app->onApplicationWillEnterForeground.Subscribe([self] {
      if (self) self->OnEnterForeground();
    });
  }
  auto grow = engine::Tweens::Scale(transform(), 1.f, 0.3f);
  engine::Tween* growing = grow.get();  // the frame keeps `grow`
  // Waits for inactive as well as complete, so a tween killed early cannot hold the routine here
  // for good.
  co_await engine::WaitUntil([growing] { return !growing->IsActive() || growing->IsComplete(); });
  // Subscribed only after the growth ends, so taps during the animation do nothing.
  Listener::Get(sceneObject())
      ->OnClick.Subscribe([self](engine::SceneObject*, engine::PointerEventData*) {
        if (self) self->OnRateClicked();
      });
  // data was filled by the check above, but a return to the foreground in the meantime may have
  // emptied it; the wait is then 5 s.
  co_await engine::WaitSeconds(data ? data->buttCloseCountdown : REWARD_TIME);
  if (engine::RawImage* cross = closeBtn.get()) {
    Listener::Get(cross->sceneObject())
        ->OnClick.Subscribe([self](engine::SceneObject*, engine::PointerEventData*) {
          if (!self) return;
          // The object is destroyed when the shrink completes, not at the tap, so the 0.3 s
          // animation can be seen.
          engine::Tweens::Scale(self->transform(), 0.f, 0.3f)->OnComplete([self] {
            if (self) engine::Destroy(self->sceneObject());
          });
        });
    engine::Tweens::Scale(cross->transform(), 1.f, 0.5f);
  }
}

void FiveStarRateScript::OnRateClicked() {
  if (!QZUtils::IsNetworkAvailable()) {
    QZUtils::ShowMessageBox(I18N::Get("CHECK_NETWORK"));
    return;
  }
  // The offer may have ended, or the reward been given, since the button appeared.
  if (!IsShowRate()) return;
  engine::PreferenceStore& store = engine::PreferenceStore::Instance();
  // Written and saved before the page opens, since opening it may send the app to the background
  // and OnEnterForeground needs this time on return.
  store.SetString(RATE_TIME_KEY, panels::FormatRateTime(NowSeconds()));
  store.Save();
  QZUtils::OpenURL(url);
}

void FiveStarRateScript::OnEnterForeground() {
  if (!IsShowRate()) return;
  engine::PreferenceStore& store = engine::PreferenceStore::Instance();
  // A missing or unreadable time gives no reward. The limit itself is excluded: for a page opened
  // at second 1000, a return at 1005 gives nothing and one at 1006 pays.
  const std::optional<std::int64_t> opened =
      panels::ParseRateTime(store.GetString(RATE_TIME_KEY), engine::Time::WallUtcOffsetMinutes());
  // A clock set back puts the visit in the future: no reward until it lies 5 s in the past.
  if (!opened || NowSeconds() - *opened <= REWARD_TIME) return;
  // Stored before the callback, so each later IsShowRate returns false and the reward is not
  // raised again.
  store.SetInt(RATE_KEY, 1);
  store.Save();
  if (OnFinishRate) OnFinishRate();
  engine::Log::Info("===> Reward 5 star rate");
}

// Zero handles are skipped and both are reset, so it can be called before subscribing and again on
// destruction.
void FiveStarRateScript::Unsubscribe() {
  if (QZApplication* app = app_.get()) {
    if (background_) app->onApplicationDidEnterBackground.Unsubscribe(background_);
    if (foreground_) app->onApplicationWillEnterForeground.Unsubscribe(foreground_);
  }
  background_ = foreground_ = 0;
  app_.reset();
}

void FiveStarRateScript::OnDestroy() {
  Unsubscribe();
}

}  // namespace mossbay
