// The picture routines of the store: icon and advert pictures per game, banners for the whole
// catalogue. Each fetches what the installed summary announces as newer, or what is missing
// from the cache, one picture at a time, polling its download once per frame.
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "engine/core/log.h"
#include "src/content/catalogue/installed_summary.h"
#include "src/content/states/game_path.h"
#include "src/content/states/game_state_info.h"
#include "src/content/states/local_game_state_info.h"
#include "src/content/states/picture_download.h"

namespace mossbay {

namespace {

// Returns a copy, so a routine can keep the entry across frames even if the installed summary is
// replaced meanwhile.
std::optional<AppResInfo> FindEntry(const std::string& gameName) {
  std::shared_ptr<SummaryModel> summary = InstalledSummary::Get();
  if (!summary) return std::nullopt;
  auto it = summary->gameconfig.find(gameName);
  if (it == summary->gameconfig.end()) return std::nullopt;
  return it->second;
}

// An empty path or a file system error counts as absent; the error code overload keeps the test
// from throwing.
bool FileExists(const std::filesystem::path& file) {
  std::error_code ec;
  return !file.empty() && std::filesystem::is_regular_file(file, ec);
}

// The reason goes on its own line; the failure line itself is the one the scripts know.
bool Finished(const PictureDownload& download) {
  if (download.Succeeded()) return true;
  engine::Log::Warning(download.url() + download.fileName() + ": " + download.Error());
  return false;
}

}  // namespace

// The keep parameter lives in the coroutine frame and holds the object alive while the routine is
// suspended.
engine::Routine GameStateInfo::IconRoutine([[maybe_unused]] std::shared_ptr<GameStateInfo> keep) {
  const std::optional<AppResInfo> entry = FindEntry(gameName);
  if (!entry || !entry->icon) {
    engine::Log::Warning("No catalogue icon for " + gameName);
    co_return;
  }
  const IconInfo wanted = *entry->icon;
  // Looks for the file under the recorded name, not the wanted one. With version 3 recorded and
  // its file on disk, a wanted 3 fetches nothing and a wanted 4 does; a deleted file is fetched
  // again at the same version.
  const bool present =
      !iconInfo.filename.empty() && FileExists(GamePath::IconFile(gameName, iconInfo.filename));
  if (present && iconInfo.version >= wanted.version) {
    LocalGameStateInfo::Instance()->Save();
    co_await engine::WaitNextFrame();
    co_return;
  }

  // For game "chess" at version 4 the address is the prefix followed by /icon/chess/4/ and then
  // the file name.
  const std::string baseUrl =
      entry->url_prefix + "/icon/" + gameName + "/" + std::to_string(wanted.version) + "/";
  // The download is a local of the coroutine, so destroying the suspended routine also aborts the
  // transfer.
  PictureDownload download(baseUrl, wanted.filename, GamePath::IconFile(gameName, wanted.filename));
  download.Start();
  while (!download.IsDone()) co_await engine::WaitNextFrame();
  if (!Finished(download)) {
    engine::Log::Error("download error icon :" + gameName +
                       " error: download Error url:" + download.url() + download.fileName());
    // The record is untouched here, so a later run still sees the old version and tries again.
    co_return;
  }
  // Updated only once the file is in place, and before the event, so listeners reading the record
  // find the new picture.
  iconInfo.version = wanted.version;
  iconInfo.filename = wanted.filename;
  OnIconDownloadCallback.Raise(iconInfo);
  engine::Log::Info("save icon :" + gameName);
  LocalGameStateInfo::Instance()->Save();
  co_await engine::WaitNextFrame();
}

engine::Routine GameStateInfo::AdPicRoutine([[maybe_unused]] std::shared_ptr<GameStateInfo> keep) {
  const std::optional<AppResInfo> entry = FindEntry(gameName);
  if (!entry) {
    engine::Log::Warning("No catalogue entry for " + gameName);
    co_return;
  }
  for (std::size_t i = 0; i < entry->adPic.size(); ++i) {
    // Refers into the routine's own copy of the entry, so it stays valid over the waits below.
    const AdPicInfo& wanted = entry->adPic[i];
    // A new slot starts at version 0, so a catalogue version of 1 or more counts as newer.
    if (i >= adPic.size()) {
      adPic.resize(i);  // only when the list shrank meanwhile
      adPic.push_back(AdPicInfo{wanted.type, wanted.filename, 0, wanted.subtype});
    }
    // The slot was made before this skip, so local indexes stay in step with the catalogue's even
    // past entries that are not images.
    if (wanted.type != "image") continue;
    const auto position = static_cast<std::int32_t>(i);
    // Tested under the wanted name, unlike the icon, so a renamed picture counts as present only
    // if the new file is already there.
    const bool present = FileExists(GamePath::AdPicFile(gameName, wanted.filename));
    if (!present || adPic[i].version < wanted.version || adPic[i].type == "video") {
      const std::string baseUrl = entry->url_prefix + "/adc/" + wanted.subtype + "/" + gameName +
                                  "/" + std::to_string(wanted.version) + "/";
      PictureDownload download(baseUrl, wanted.filename,
                               GamePath::AdPicFile(gameName, wanted.filename));
      download.Start();
      while (!download.IsDone()) co_await engine::WaitNextFrame();
      if (!Finished(download)) {
        engine::Log::Error("download error AdPic :" + gameName + " error: download Error" +
                           download.url() + download.fileName());
        // One failure ends the run; the pictures after it are not tried.
        co_return;
      }
      // The scripts may have shortened the list while the picture came.
      if (i >= adPic.size()) adPic.resize(i + 1, AdPicInfo{wanted.type, {}, 0, wanted.subtype});
      // Indexed afresh instead of through a reference kept over the wait, because a resize may
      // move the elements.
      adPic[i].version = wanted.version;
      adPic[i].filename = wanted.filename;
      engine::Log::Info("save AdPic :" + gameName);
      OnAdPicDownloadCallback.Raise(adPic[i], position);
    } else if (adPic[i].filename != wanted.filename) {
      adPic[i].version = wanted.version;
      adPic[i].filename = wanted.filename;
      OnAdPicDownloadCallback.Raise(adPic[i], position);
    }
  }
  co_await engine::WaitNextFrame();
  LocalGameStateInfo::Instance()->Save();
}

// Waits for a summary to be installed, where the icon and advert routines give up without one.
engine::Routine LocalGameStateInfo::BannerRoutine(
    [[maybe_unused]] std::shared_ptr<LocalGameStateInfo> keep) {
  while (!InstalledSummary::Get()) co_await engine::WaitNextFrame();
  // Copied, so replacing the summary during a download does not disturb the loop.
  const std::vector<BannerInfo> banners = InstalledSummary::Get()->banner;
  for (const BannerInfo& wanted : banners) {
    auto it = mLocalBannerInfoDic.find(wanted.app);
    // The record is made at version 0, which leaves any catalogue version of 1 or more to be
    // fetched.
    if (it == mLocalBannerInfoDic.end()) {
      it = mLocalBannerInfoDic
               .emplace(wanted.app, BannerInfo{wanted.app, wanted.url_prefix, wanted.filename, 0})
               .first;
    }
    // A copy rather than the iterator is used from here on, since the map may change while the
    // routine waits. The results go back by key, which also makes the record again if it was
    // removed.
    BannerInfo local = it->second;
    const std::filesystem::path file = GamePath::BannerFile(wanted.app, wanted.filename);
    if (FileExists(file) && local.version >= wanted.version) {
      if (local.filename != wanted.filename) {
        local.version = wanted.version;
        local.filename = wanted.filename;
        mLocalBannerInfoDic[wanted.app] = local;
        OnBannerDownloadCallback.Raise(local);
      }
    } else {
      const std::string baseUrl =
          wanted.url_prefix + "/banner/" + wanted.app + "/" + std::to_string(wanted.version) + "/";
      PictureDownload download(baseUrl, wanted.filename, file);
      download.Start();
      while (!download.IsDone()) co_await engine::WaitNextFrame();
      if (!Finished(download)) {
        engine::Log::Error("download error banner :" + wanted.filename + " error: download Error" +
                           download.url() + download.fileName());
        co_return;
      }
      local.version = wanted.version;
      local.filename = wanted.filename;
      mLocalBannerInfoDic[wanted.app] = local;
      OnBannerDownloadCallback.Raise(local);
      engine::Log::Info("save banner :" + wanted.filename);
    }
    // Waits a frame even when nothing was fetched, which spreads the file checks of a long list
    // over several frames.
    co_await engine::WaitNextFrame();
  }
  Save();
  co_await engine::WaitNextFrame();
}

engine::Routine LocalGameStateInfo::DownloadBanner() {
  // Locking the weak pointer gives null when no shared pointer owns the object, where
  // shared_from_this would throw.
  return BannerRoutine(weak_from_this().lock());
}

}  // namespace mossbay
