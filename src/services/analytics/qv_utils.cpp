/*
 * Adds up play time as stretches between two clock readings, with one start mark for the game and
 * one for the page, each moved to the present when its stretch is banked. Init takes both marks
 * and subscribes to the advert and game-start events. Adverts and pauses bank the open stretches
 * when they begin and move the marks forward when they end, so the gap is not counted. StartGame
 * must set a name first, because the advert, pause and quit handlers return early without one. At
 * quit the last page is banked before the event is built from the totals.
 */
#include "src/services/analytics/qv_utils.h"

#include <cmath>

#include "engine/core/type_registry.h"
#include "src/bridge/qz_utils.h"
#include "src/content/launch/game_manager.h"
#include "src/foundation/settings/setting_reader.h"
#include "src/services/analytics/brindlewick_envelope.h"
#include "src/services/analytics/brindlewick_helper.h"
#include "src/services/analytics/server_clock.h"

namespace mossbay {

namespace {

struct UtilsState {
  QVUtils::SnippetRunner runner = nullptr;
  int interstitialSource = 0;
};

UtilsState& Shared() {
  return engine::StaticReset::Hold([] { return UtilsState{}; });
}

// A missing settings asset counts as false, so the quit event is still sent then.
bool IsSingleGameApp() {
  const std::shared_ptr<SettingAsset> s = SettingReader::Asset();
  return s && s->isSingleGameApp;
}

}  // namespace

// Rebuilds the Lua global QZUtils as a new table: its entries are copied, four advert events are
// added under names with a small first letter, and the global is then pointed at the copy.
const std::string& QVUtils::StartGameSnippet() {
  static const std::string snippet =
      " local t = {} \n"
      " for k, v in pairs(QZUtils) do \n"
      " t[k] = v \n"
      " end \n"
      " t.onAdsClick = QZUtils.OnAdsClick \n"
      " t.onInterstitialStart = QZUtils.OnInterstitialStart \n"
      " t.onInterstitialStop = QZUtils.OnInterstitialStop \n"
      " t.onInterstitialFail = QZUtils.OnInterstitialFail \n"
      " QZUtils = t";
  return snippet;
}

// The runner is looked up when a game starts, not when Init subscribes, so it may be set after
// Init; while it is null, a game start runs no snippet.
void QVUtils::SetSnippetRunner(SnippetRunner runner) {
  Shared().runner = runner;
}

int& QVUtils::QVInterstitialSource() {
  return Shared().interstitialSource;
}

// The clock counts in whole seconds, so readings carry no fraction.
double QVUtils::Now() {
  return static_cast<double>(ServerClock::GetServerDateTimeNow()) / 1000.0;
}

void QVUtils::Init() {
  const double now = Now();
  m_SessionStartTime = now;
  m_PageSessionStartTime = now;
  // These handlers hold this, so the subscriptions must be removed before the object goes away.
  const EventHandle a = QZUtils::OnInterstitialStart.Subscribe([this] { OnAdvertStart(); });
  const EventHandle b = QZUtils::OnInterstitialStop.Subscribe([this] { OnAdvertStop(); });
  const EventHandle c = QZUtils::OnGetFreeRewardVideoStart.Subscribe(
      [this](const std::string&, int) { OnAdvertStart(); });
  const EventHandle d = QZUtils::OnGetFreeRewardVideoClose.Subscribe(
      [this](const std::string&, int) { OnAdvertStop(); });
  unsubscribe_.push_back([=] {
    QZUtils::OnInterstitialStart.Unsubscribe(a);
    QZUtils::OnInterstitialStop.Unsubscribe(b);
    QZUtils::OnGetFreeRewardVideoStart.Unsubscribe(c);
    QZUtils::OnGetFreeRewardVideoClose.Unsubscribe(d);
  });
  if (GameManager* games = GameManager::Instance()) {
    engine::Ref<GameManager> ref(games);
    const EventHandle e = games->onStartGameCallback.Subscribe([] {
      if (const SnippetRunner run = Shared().runner) run(StartGameSnippet());
    });
    unsubscribe_.push_back([ref, e] {
      // The game manager may be gone by the time this runs, so the reference is checked before it
      // is used.
      if (ref.live()) ref->onStartGameCallback.Unsubscribe(e);
    });
  }
}

void QVUtils::Dispose() {
  Unsubscribe();
}

void QVUtils::OnDestroy() {
  Unsubscribe();
  MonoSingleton<QVUtils>::OnDestroy();
}

// Clearing the list makes a second call do nothing, so Dispose and OnDestroy can both run it.
void QVUtils::Unsubscribe() {
  for (auto& fn : unsubscribe_) fn();
  unsubscribe_.clear();
}

void QVUtils::StartGame(const std::string& gameName) {
  const double now = Now();
  m_Playtime = 0;
  m_SessionStartTime = now;
  m_GameName = gameName;
  m_PagePlayTimeDict.clear();
  m_TempPagePlayTime = 0;
  m_PageSessionStartTime = now;
}

// The reading that closes one stretch also opens the next, so no time is counted twice. With a
// mark at 100, an advert from 130 to 160 and EndGame at 200, the total is 30 + 40 = 70.
void QVUtils::SettlePlayTime() {
  const double now = Now();
  const double d = now - m_SessionStartTime;
  m_Playtime += d;
  m_SessionStartTime = now;
  if (m_GameName == "MainApp") mainappPlaytime += d;
}

void QVUtils::EndGame(const std::string&) {
  SettlePlayTime();
  // Cleared only after settling, which needs the name to credit "MainApp" time.
  m_GameName.clear();
}

void QVUtils::EnterPage(const std::string& page, const std::string& lastPageArg) {
  const std::string lastPage = lastPageArg;  // may be m_CurrentPage itself
  m_CurrentPage = page;
  if (!lastPage.empty()) {
    const double now = Now();
    // Joins what adverts or pauses have already banked for the page: shown at 100, advert from 110
    // to 140, left at 145 gives 10 + 5 = 15.
    m_TempPagePlayTime += now - m_PageSessionStartTime;
    m_PageSessionStartTime = now;
    bool found = false;
    for (auto& [name, seconds] : m_PagePlayTimeDict) {
      if (name == lastPage) {
        seconds += m_TempPagePlayTime;
        found = true;
        break;
      }
    }
    if (!found) m_PagePlayTimeDict.emplace_back(lastPage, m_TempPagePlayTime);
  }
  m_TempPagePlayTime = 0;
}

std::string QVUtils::GetPagePlayTimeDictString() const {
  std::string out = "{";
  for (const auto& [name, seconds] : m_PagePlayTimeDict) {
    const double whole = std::trunc(seconds);
    // Converting a double beyond the range of long long is undefined, so infinite, NaN or huge
    // values are written as 0. Seconds of 15 on page "1" and 3 on page "2" give "{1:15,2:3,}".
    const long long n =
        std::isfinite(whole) && std::fabs(whole) < 9e18 ? static_cast<long long>(whole) : 0;
    out += name + ":" + std::to_string(n) + ",";
  }
  return out + "}";
}

void QVUtils::OnAdvertStart() {
  if (m_GameName.empty()) return;
  SettlePlayTime();
  const double now = Now();
  m_TempPagePlayTime += now - m_PageSessionStartTime;
  m_PageSessionStartTime = now;
}

void QVUtils::OnAdvertStop() {
  if (m_GameName.empty()) return;
  const double now = Now();
  m_SessionStartTime = now;
  m_PageSessionStartTime = now;
}

void QVUtils::OnApplicationPause(bool paused) {
  if (m_GameName.empty()) return;
  if (paused) {
    SettlePlayTime();
    const double now = Now();
    m_TempPagePlayTime += now - m_PageSessionStartTime;
    m_PageSessionStartTime = now;
  } else {
    const double now = Now();
    m_SessionStartTime = now;
    m_PageSessionStartTime = now;
  }
}

void QVUtils::OnApplicationQuit() {
  if (m_GameName.empty() || m_GameName == "MainApp") return;
  // Banks the open stretch under the current page, which must happen before the page text is built
  // below.
  EnterPage("", m_CurrentPage);
  if (IsSingleGameApp()) return;
  m_Playtime += Now() - m_SessionStartTime;
  BrindlewickHelper::Track(
      "gameEnd", {analytics::NumberText(m_Playtime), m_GameName, "", GetPagePlayTimeDictString()});
}

void RegisterQVUtilsTypes() {
  engine::Types::Register<QVUtils>("QVUtils").Base<engine::Behaviour>();
}

}  // namespace mossbay
