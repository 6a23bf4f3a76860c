// The dispatch table of the device side's answers: events, audio volume and the ad state.
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "src/bridge/audio/qz_sound2d.h"
#include "src/bridge/parse_int32.h"
#include "src/bridge/qz_application.h"
#include "src/bridge/qz_utils.h"

namespace mossbay::QZUtils {

namespace {

// Silencing is not counted and the earlier volume is not saved: two calls followed by one
// RestoreVolume give volume 1, not the value from before.
void Silence() {
  engine::AudioListener::SetVolume(0.f);
}

// The master mute wins over the device side's "resume sound".
void RestoreVolume() {
  // While the mute is on, the volume is left as it stands; turning the mute off does not come back
  // through this function.
  if (!QZSound2D::Mute()) engine::AudioListener::SetVolume(1.f);
}

void MoreGame(QZApplication::MoreGameEvent e) {
  if (QZApplication* app = QZApplication::AppInstance()) app->OnMoreGameEvent(e);
}

// Action 122: "<number>|<source>".
void AdsClick(const std::string& value) {
  // "3|abc|x" gives bar 1 and next 5, so the number text is "3" and the source is substr(2, 3),
  // "abc". Without a bar, the whole value is the number text and adClickSource keeps its earlier
  // content.
  const std::size_t bar = value.find('|');
  const std::string_view first = std::string_view(value).substr(0, bar);
  if (bar != std::string::npos) {
    const std::size_t next = value.find('|', bar + 1);
    adClickSource = value.substr(bar + 1, next == std::string::npos ? next : next - bar - 1);
  }
  // The source is stored before this test, so scripts can read it even when nobody listens to the
  // event.
  if (!OnAdsClick.HasSubscribers()) return;
  // A number that does not parse raises no event, yet HandleActionCallback still reports the
  // action as handled.
  if (const std::optional<int> number = bridge_detail::ParseInt32(first)) OnAdsClick.Raise(*number);
}

}  // namespace

// `tag` and `value` change meaning with the action: the tag is an extra number for reward events,
// the credits of the offerwall and the success flag of a share. Volume and source strings are set
// before the event is raised, so subscribers see the new state.
bool HandleActionCallback(int tag, const std::string& value, int action) {
  switch (action) {
    case ACTION_VOID_CONFIRM_QUIT:
      engine::Engine::RequestQuit();
      return true;
    case _ACTION_VOID_CALLBACK_ADCOLONY_REWARD:
      // The answer carries no key, so the reward goes to the key stored last. The entry is created
      // if missing and set before the event, so a subscriber can already find it unlocked.
      s_getFreeUnlockedMap[s_lastWatchGetFreeLockKey] = true;
      rewardedVideoSource = value;
      OnGetFreeRewardVideoCallback.Raise(s_lastWatchGetFreeLockKey, tag);
      return true;
    case _ACTION_VOID_CALLBACK_ADCOLONY_VIDEO_START:
      Silence();
      rewardedVideoSource = value;
      OnGetFreeRewardVideoStart.Raise(s_lastWatchGetFreeLockKey, tag);
      return true;
    case _ACTION_VOID_CALLBACK_ADCOLONY_VIDEO_STOP:
      RestoreVolume();
      rewardedVideoSource = value;
      OnGetFreeRewardVideoClose.Raise(s_lastWatchGetFreeLockKey, tag);
      return true;
    case _ACTION_VOID_CALLBACK_MOREGAME_SHOW:
      MoreGame(QZApplication::MoreGameEvent::Show);
      return true;
    case _ACTION_VOID_CALLBACK_MOREGAME_CLOSE:
      MoreGame(QZApplication::MoreGameEvent::Close);
      return true;
    case _ACTION_VOID_CALLBACK_MOREGAME_SELECTED:
      MoreGame(QZApplication::MoreGameEvent::Selected);
      return true;
    case _ACTION_VOID_CALLBACK_MOREGAME_BUTTON_CLICKED:
      OnMoreGameButtonClickedCallback.Raise();
      return true;
    case _ACTION_VOID_CALLBACK_CB_SHOWPARENTCONTROL:
      OnChartboostParentControlCallback.Raise();
      return true;
    case _ACTION_VOID_CALLBACK_MOREGAME_DIALOG_CLICKED:
      OnMoreGameDialogClickedCallback.Raise();
      return true;
    case _ACTION_VOID_CALLBACK_RATE_CLICKED:
      OnRateClickedCallback.Raise();
      return true;
    case _ACTION_VOID_CALLBACK_OFFERWALL:
      OnOfferwallCallback.Raise(tag);
      return true;
    case _ACTION_VOID_CALLBACK_PAUSE_SOUND:
      Silence();
      return true;
    case _ACTION_VOID_CALLBACK_RESUME_SOUND:
      RestoreVolume();
      return true;
    case _ACTION_VOID_CALLBACK_INTERSTITIAL_START:
      Silence();
      interstitialSource = value;
      OnInterstitialStart.Raise();
      return true;
    case _ACTION_VOID_CALLBACK_INTERSTITIAL_STOP:
      RestoreVolume();
      interstitialSource = value;
      OnInterstitialStop.Raise();
      return true;
    case _ACTION_VOID_CALLBACK_INTERSTITIAL_FAIL:
      // Volume and interstitialSource stay as they were, unlike in the start and stop cases.
      OnInterstitialFail.Raise();
      return true;
    case _ACTION_VOID_CALLBACK_ADS_CLICK:
      AdsClick(value);
      return true;
    case _ACTION_VOID_CALLBACK_SHOW_GDPR_DIALOG:
      OnShowGDPRDialog.Raise();
      return true;
    case _ACTION_VOID_CALLBACK_FEEDLIST_SHOW:
      OnFeedListShow.Raise();
      return true;
    case _ACTION_VOID_CALLBACK_FEEDLIST_HIDE:
      OnFeedListHide.Raise();
      return true;
    case ACTION_VOID_CALLBACK_SHARE_RESULT:
      // Exactly 1 means success; 0, 2 or -1 are passed on as false, with the text unchanged.
      OnShareResultCallback.Raise(tag == 1, value);
      return true;
    case _ACTION_VOID_CALLBACK_REQUEST_PERMISSION:
      OnRequestCameraPermissionCallback.Raise(value == ACTION_RESULT_YES);
      return true;
    default:
      // Nothing has been changed or raised for an unknown code.
      return false;
  }
}

}  // namespace mossbay::QZUtils
