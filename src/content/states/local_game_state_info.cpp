/*
 * Reads the store from its JSON file once, holds it in a slot for later callers, and writes it
 * back as text on Save. Loading answers a usable store whatever is on disk, so callers get no null
 * from it. Changes live only in memory until Save runs. ToJson and ReadJson must agree on the
 * member names, because a name that only one of them knows is lost on the next start.
 */
#include "src/content/states/local_game_state_info.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/storage/checked_path.h"
#include "engine/storage/file_io.h"
#include "engine/storage/folders.h"
#include "src/content/core/lenient_json.h"

namespace mossbay {

namespace {

using lenient_json::Json;
using lenient_json::Member;

constexpr const char* kFileName = "localgamestateinfo.json";
// 64 * 1,048,576 = 67,108,864 bytes, the bound given to the file read.
constexpr std::uint64_t kMaxFileBytes = 64ull << 20;

// Returns a reference, so Load fills the held pointer itself and later calls find the store there.
std::shared_ptr<LocalGameStateInfo>& Slot() {
  return engine::StaticReset::Hold([] { return std::shared_ptr<LocalGameStateInfo>{}; });
}

// The user's states are not thrown away with a file we cannot read: the file is moved aside,
// where it survives the next Save.
void KeepDamagedFile(const std::string& file, const std::string& why) {
  const std::string aside = file + ".damaged";
  std::error_code ec;
  // Rename replaces an earlier ".damaged" file, so only the latest damaged copy is kept.
  std::filesystem::rename(file, aside, ec);
  if (ec) {
    engine::Log::Error("Cannot read " + file + " (" + why + ") nor move it aside: " + ec.message());
  } else {
    engine::Log::Error("Cannot read " + file + " (" + why + "); kept it as " + aside +
                       " and started an empty store");
  }
}

std::shared_ptr<LocalGameStateInfo> ReadStore(const std::string& file) {
  auto store = std::make_shared<LocalGameStateInfo>();
  // Without a file name the store still works in memory; Save then logs an error and returns
  // false.
  if (file.empty()) return store;
  engine::ReadFileResult read = engine::ReadFileBounded(file, kMaxFileBytes);
  // A missing file is the normal first start: nothing is logged or moved.
  if (read.error == engine::ReadFileError::Missing) return store;
  if (!read.ok()) {
    KeepDamagedFile(file, read.detail.empty() ? "unreadable" : read.detail);
    return store;
  }
  // With exceptions switched off, bad text gives a discarded value, which the next check catches.
  const Json j = Json::parse(read.bytes, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    KeepDamagedFile(file, j.is_discarded() ? "not JSON" : "not a JSON object");
    return store;
  }
  // The parse flag above does not cover conversions, which can still throw while the fields are
  // read.
  try {
    store->ReadJson(j);
  } catch (const std::exception& e) {
    KeepDamagedFile(file, e.what());
    // A new store, because the first one may be half filled when the exception arrives.
    return std::make_shared<LocalGameStateInfo>();
  }
  return store;
}

}  // namespace

std::shared_ptr<LocalGameStateInfo> LocalGameStateInfo::Instance() {
  return Load();
}

std::shared_ptr<LocalGameStateInfo> LocalGameStateInfo::Load() {
  std::shared_ptr<LocalGameStateInfo>& slot = Slot();
  // The slot is filled even after a failed read, so the file is not tried again while the slot
  // holds a store.
  if (!slot) slot = ReadStore(localGameStateInfoFileName());
  return slot;
}

std::string LocalGameStateInfo::localGameStateInfoFileName() {
  engine::CheckedPath path = engine::CheckedJoin(engine::Folders::PersistentData(), kFileName);
  return path ? path.path.string() : std::string();
}

bool LocalGameStateInfo::Save() const {
  const auto start = std::chrono::steady_clock::now();
  const std::string file = localGameStateInfoFileName();
  if (file.empty()) {
    engine::Log::Error("LocalGameStateInfo not saved: the persistent-data folder is not set");
    return false;
  }
  // Text the scripts set may not be UTF-8; it is stored with replacement characters rather
  // than failing every later save.
  const std::string text = ToJson().dump(-1, ' ', false, Json::error_handler_t::replace);
  std::error_code ec;
  // The outcome is not checked here: if the folder is still missing, the write below fails and
  // reports it.
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
  std::string error;
  if (!engine::WriteFileAtomic(file, text, &error)) {
    engine::Log::Error("LocalGameStateInfo not saved to " + file + ": " + error);
    return false;
  }
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - start)
                      .count();
  engine::Log::Info("LocalGameStateInfo Save use " + std::to_string(ms % 1000) + "ms");
  return true;
}

std::vector<std::string> LocalGameStateInfo::GetGameList() const {
  std::vector<std::string> names;
  names.reserve(mLocalGameStateInfo.size());
  for (const auto& [name, info] : mLocalGameStateInfo) names.push_back(name);
  return names;
}

std::shared_ptr<GameStateInfo> LocalGameStateInfo::GetGameStateInfo(
    const std::string& gamename) const {
  // Uses find because operator[] would insert a null record for an unknown name, and that name
  // would then show up in GetGameList.
  auto it = mLocalGameStateInfo.find(gamename);
  return it == mLocalGameStateInfo.end() ? nullptr : it->second;
}

std::optional<BannerInfo> LocalGameStateInfo::GetBannerInfo(const std::string& gamename) const {
  auto it = mLocalBannerInfoDic.find(gamename);
  if (it == mLocalBannerInfoDic.end()) return std::nullopt;
  return it->second;
}

Json LocalGameStateInfo::ToJson() const {
  Json games = Json::object();
  for (const auto& [name, info] : mLocalGameStateInfo) {
    // A null record is left out of the file instead of being dereferenced.
    if (info) games[name] = info->ToJson();
  }
  Json banners = Json::object();
  for (const auto& [app, banner] : mLocalBannerInfoDic) banners[app] = banner;
  // Stays null when no state is held; ReadJson accepts only an object here, so the pointer is null
  // again after a reload.
  Json mainApp = nullptr;
  if (mLocalMainAppStateInfo) {
    mainApp = Json{{"minVersion", mLocalMainAppStateInfo->minVersion},
                   {"version", mLocalMainAppStateInfo->version}};
  }
  // The JSON library makes an object from a list of pairs that each start with a string; an
  // element of another shape would turn the whole value into an array.
  return Json{{"mLocalGameStateInfo", games},
              {"mLocalBannerInfoDic", banners},
              {"mLocalMainAppStateInfo", mainApp}};
}

// Merges into what is already there: entries with the same name are replaced and others stay. Load
// calls it on an empty store, so the result there is just the file's content.
void LocalGameStateInfo::ReadJson(const Json& j) {
  if (!j.is_object()) return;
  if (auto it = j.find("mLocalGameStateInfo"); it != j.end() && it->is_object()) {
    for (const auto& [name, value] : it->items()) {
      // One odd entry is skipped alone, and the remaining games are still read.
      if (!value.is_object()) continue;
      auto info = std::make_shared<GameStateInfo>();
      info->ReadJson(value);
      mLocalGameStateInfo[name] = std::move(info);
    }
  }
  if (auto it = j.find("mLocalBannerInfoDic"); it != j.end() && it->is_object()) {
    for (const auto& [app, value] : it->items()) {
      BannerInfo banner;
      // A banner is stored only when its conversion succeeds, so a failed one leaves no
      // half-filled entry behind.
      if (lenient_json::TryValue(value, banner)) mLocalBannerInfoDic[app] = std::move(banner);
    }
  }
  if (auto it = j.find("mLocalMainAppStateInfo"); it != j.end() && it->is_object()) {
    auto mainApp = std::make_shared<MainAppStateInfo>();
    Member(*it, "minVersion", mainApp->minVersion);
    Member(*it, "version", mainApp->version);
    mLocalMainAppStateInfo = std::move(mainApp);
  }
}

}  // namespace mossbay
