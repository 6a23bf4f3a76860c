/*
 * Turns script requests into runs of per-game downloaders. Queue gets the game's downloader ready
 * through GetOrCreate and appends a task that refers to it; Loop takes tasks from the front as
 * download slots allow, starts them, and destroys finished downloaders. Both sides share
 * _taksQueue and _downloaders: a done downloader makes Loop discard its waiting task, which is how
 * a cancel reaches a request not yet started.
 */
#include "src/content/download/game_downloader_manager.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

namespace mossbay {

void GameDownloaderManager::StartDownload(std::vector<std::string> url_group,
                                          const std::string& gamePackName) {
  Queue(std::move(url_group), gamePackName, false);
}

void GameDownloaderManager::StartDownload(const std::string& url, const std::string& gamePackName) {
  Queue({url}, gamePackName, false);
}

void GameDownloaderManager::StartCheckDownloadSize(std::vector<std::string> url_group,
                                                   const std::string& gamePackName) {
  Queue(std::move(url_group), gamePackName, true);
}

void GameDownloaderManager::StartCheckDownloadSize(const std::string& url,
                                                   const std::string& gamePackName) {
  Queue({url}, gamePackName, true);
}

void GameDownloaderManager::Queue(std::vector<std::string> url_group,
                                  const std::string& gamePackName, bool check) {
  if (!isRunning) {
    // Set before the routine starts, because Loop runs only while it is true, and further requests
    // must not start a second loop.
    isRunning = true;
    StartRoutine(Loop());
  }
  GameDownloader* downloader = GetOrCreate(gamePackName);
  // One waiting request per game: the reset downloader would otherwise run twice.
  std::erase_if(_taksQueue,
                [&](const TaskInfo& task) { return task.gamePackName == gamePackName; });
  // A replaced request loses its place: with A and B waiting, a new request for A leaves B, A.
  _taksQueue.push_back(TaskInfo{std::move(url_group), gamePackName, check, downloader});
}

GameDownloader* GameDownloaderManager::GetOrCreate(const std::string& gamePackName) {
  if (GameDownloader* existing = GetDownloader(gamePackName)) {
    existing->CancelDownload();
    // The cancel leaves the downloader done, and Loop skips or removes done ones, so it must be
    // reset before reuse.
    existing->Reset();
    return existing;
  }
  engine::SceneObject* object = engine::SceneObject::Create(gamePackName);
  object->transform()->SetParent(transform());
  GameDownloader* downloader = object->AddComponent<GameDownloader>();
  // The handlers capture this, so the manager must outlive the events of its downloaders.
  downloader->OnUpdate.Subscribe([this](GameDownloader* d) {
    if (OnUpdate.HasSubscribers()) OnUpdate.Raise(d);
  });
  downloader->OnDone.Subscribe([this](GameDownloader* d) {
    if (OnDone.HasSubscribers()) OnDone.Raise(d);
  });
  downloader->OnError.Subscribe([this](GameDownloader* d, emErrorCode code, std::string message) {
    if (OnError.HasSubscribers()) OnError.Raise(d, code, std::move(message));
  });
  _downloaders.emplace_back(gamePackName, downloader);
  return downloader;
}

void GameDownloaderManager::CancelDownload(const std::string& gamePackName) {
  // Cancels again after GetOrCreate's reset, so the downloader ends as done and Loop discards a
  // waiting request.
  GetOrCreate(gamePackName)->CancelDownload();
}

void GameDownloaderManager::AbortDownload(const std::string& gamePackName) {
  GetOrCreate(gamePackName)->AbortDownload();
}

void GameDownloaderManager::Reset(const std::string& gamePackName) {
  GetOrCreate(gamePackName)->Reset();
}

GameDownloader* GameDownloaderManager::GetDownloader(const std::string& gamePackName) const {
  for (const auto& [name, downloader] : _downloaders) {
    if (name == gamePackName) return downloader.get();
  }
  return nullptr;
}

std::int32_t GameDownloaderManager::DownloadingCount() const {
  std::int32_t count = 0;
  for (const auto& [name, downloader] : _downloaders) {
    // IsDownload() stays set after a run ends, until a Reset, so a finished download still takes a
    // slot until it is removed.
    if (downloader && downloader->IsDownload()) ++count;
  }
  return count;
}

engine::Routine GameDownloaderManager::Loop() {
  while (isRunning) {
    const std::int32_t running = DownloadingCount();
    if (running <= MAX_WORKER - 1 && !_taksQueue.empty()) {
      // With 3 downloads running, up to 2 tasks are taken; a task skipped below uses up one of
      // them too.
      for (std::int32_t i = 0; i < MAX_WORKER - running && !_taksQueue.empty(); ++i) {
        TaskInfo task = std::move(_taksQueue.front());
        _taksQueue.pop_front();
        GameDownloader* downloader = task.downloader.get();
        if (!downloader || downloader->IsDone()) continue;
        downloader->Reset();
        if (task.isCheckDownloadSize) {
          downloader->StartCheckDownloadSize(std::move(task.url_group), task.gamePackName);
        } else {
          downloader->StartDownload(std::move(task.url_group), task.gamePackName);
        }
      }
    }
    co_await engine::WaitSeconds(1);
    auto finished = std::find_if(_downloaders.begin(), _downloaders.end(), [](const auto& entry) {
      // An entry whose Ref reads null counts as finished and is erased with nothing to destroy.
      return !entry.second || entry.second->IsDone();
    });
    if (finished != _downloaders.end()) {
      if (GameDownloader* downloader = finished->second.get()) {
        engine::Destroy(downloader->sceneObject());
      }
      _downloaders.erase(finished);
    }
    if (running == 0 && _taksQueue.empty()) isRunning = false;
  }
  co_await engine::WaitNextFrame();
  isRunning = false;
}

// Cancels the downloaders directly: going through CancelDownload(name) would call GetOrCreate,
// which can create scene objects while the manager is being destroyed.
void GameDownloaderManager::OnDestroy() {
  MonoSingleton<GameDownloaderManager>::OnDestroy();
  // A copy: the cancel events reach the scripts, which may queue new requests.
  const auto downloaders = _downloaders;
  for (const auto& [name, downloader] : downloaders) {
    if (downloader) downloader->CancelDownload();
  }
}

}  // namespace mossbay
