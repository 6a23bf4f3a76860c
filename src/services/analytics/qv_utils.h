// Play-time accounting on the server clock: the running mini-game's play time and the time per
// page inside it, leaving out interstitials, reward videos and the background; the main app's
// own play time for the analytics background event; the "gameEnd" event at quit. It also
// runs a fixed snippet in the mini-game Lua environment at every game start. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "src/foundation/core/event.h"
#include "src/foundation/core/mono_singleton.h"

namespace mossbay {

class QVUtils : public MonoSingleton<QVUtils> {
 public:
  // The snippet run in the mini-game environment at every game start.
  static const std::string& StartGameSnippet();
  // The scripting layer sits above this one, so it hands over how to run the snippet.
  using SnippetRunner = void (*)(const std::string& snippet);
  static void SetSnippetRunner(SnippetRunner runner);

  static int& QVInterstitialSource();

  void StartGame(const std::string& gameName);
  void EndGame(const std::string& gameName);
  void EnterPage(const std::string& pageNumber, const std::string& lastPageNumber);
  void SettlePlayTime();
  // "{" then "page:seconds," per page in first-stored order, then "}".
  std::string GetPagePlayTimeDictString() const;
  void OnApplicationPause(bool paused);
  void OnApplicationQuit();

  double playtime() const { return m_Playtime; }
  const std::string& gameName() const { return m_GameName; }
  double mainappPlaytime = 0;

  void Init() override;
  void Dispose() override;
  void OnPause(bool paused) override { OnApplicationPause(paused); }
  void OnQuit() override { OnApplicationQuit(); }
  void OnDestroy() override;

 private:
  static double Now();  // server clock, Unix seconds
  void OnAdvertStart();
  void OnAdvertStop();
  void Unsubscribe();

  std::string m_GameName;
  double m_Playtime = 0;
  double m_SessionStartTime = 0;
  std::vector<std::pair<std::string, double>> m_PagePlayTimeDict;
  double m_TempPagePlayTime = 0;
  double m_PageSessionStartTime = 0;
  std::string m_CurrentPage;
  std::vector<std::function<void()>> unsubscribe_;
};

void RegisterQVUtilsTypes();

}  // namespace mossbay
