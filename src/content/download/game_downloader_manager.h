// The scripts' entry point for mini-game downloads: one GameDownloader per game (a child scene
// object of the manager's), a queue of download and size-check requests, and a loop ticking
// once per second that starts at most MAX_WORKER runs at a time and removes one finished
// downloader per tick. The downloaders' events are forwarded to the manager's. Main thread.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "src/content/core/error_code.h"
#include "src/content/download/game_downloader.h"
#include "src/foundation/core/event.h"
#include "src/foundation/core/mono_singleton.h"

namespace mossbay {

class GameDownloaderManager : public MonoSingleton<GameDownloaderManager> {
 public:
  static constexpr std::int32_t MAX_WORKER = 5;

  struct TaskInfo {
    std::vector<std::string> url_group;
    std::string gamePackName;
    bool isCheckDownloadSize = false;
    engine::Ref<GameDownloader> downloader;
  };

  Event<GameDownloader*> OnUpdate;
  Event<GameDownloader*> OnDone;
  Event<GameDownloader*, emErrorCode, std::string> OnError;

  // Queue a run for the game; a run of the same game in progress is cancelled first, and an
  // earlier request of the game still waiting is replaced.
  void StartDownload(std::vector<std::string> url_group, const std::string& gamePackName);
  void StartDownload(const std::string& url, const std::string& gamePackName);
  void StartCheckDownloadSize(std::vector<std::string> url_group, const std::string& gamePackName);
  void StartCheckDownloadSize(const std::string& url, const std::string& gamePackName);

  // Act on the game's downloader, creating one when there is none.
  void CancelDownload(const std::string& gamePackName);
  void AbortDownload(const std::string& gamePackName);
  void Reset(const std::string& gamePackName);

  // The game's downloader, or null.
  GameDownloader* GetDownloader(const std::string& gamePackName) const;
  // Downloaders whose IsDownload is set (started as downloads and not yet removed).
  std::int32_t DownloadingCount() const;
  bool IsRunning() const { return isRunning; }
  std::size_t QueuedCount() const { return _taksQueue.size(); }

 protected:
  void OnDestroy() override;

 private:
  void Queue(std::vector<std::string> url_group, const std::string& gamePackName, bool check);
  GameDownloader* GetOrCreate(const std::string& gamePackName);
  engine::Routine Loop();

  // In creation order: "the first finished downloader" is the oldest.
  std::vector<std::pair<std::string, engine::Ref<GameDownloader>>> _downloaders;
  std::deque<TaskInfo> _taksQueue;
  bool isRunning = false;
};

}  // namespace mossbay
