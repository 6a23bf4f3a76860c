#include "src/content/bundles/launch_settings.h"

#include <atomic>
#include <memory>
#include <thread>

#include "engine/storage/file_io.h"
#include "engine/storage/preference_store.h"
#include "src/bridge/platform/qz_utils_device.h"
#include "src/content/core/common.h"
#include "src/foundation/settings/setting_reader.h"

namespace mossbay::launch_settings {

namespace {
std::shared_ptr<SettingAsset> Record() {
  return SettingReader::Asset();
}
}  // namespace

bool IsNeedHotFix() {
  auto s = Record();
  return s ? s->IsNeedHotFix : true;
}

void SetNeedHotFix() {
  if (auto s = Record()) s->IsNeedHotFix = true;
}

bool IsRealtimeHotFix() {
  auto s = Record();
  return s && s->IsRealtimeHotFix;
}

bool IsClearCache() {
  auto s = Record();
  return s && s->IsClearCache;
}

bool IsSingleGameApp() {
  auto s = Record();
  return s && s->isSingleGameApp;
}

std::string AppVersionName() {
  return QZUtils::GetThisAppVerName().value_or("");
}

int GetInt(std::string_view key, int defaultValue) {
  return engine::PreferenceStore::Instance().GetInt(key, defaultValue);
}

std::string GetString(std::string_view key) {
  return engine::PreferenceStore::Instance().GetString(key, "");
}

void SetIntDurable(std::string_view key, int value) {
  engine::PreferenceStore& store = engine::PreferenceStore::Instance();
  store.SetInt(key, value);
  store.Save();
}

void SetStringDurable(std::string_view key, std::string_view value) {
  engine::PreferenceStore& store = engine::PreferenceStore::Instance();
  store.SetString(key, value);
  store.Save();
}

namespace {
std::atomic<int> pendingRecords{0};
}  // namespace

int PendingRecords() {
  return pendingRecords.load();
}

engine::Routine RecordWhenSynced(std::function<void()> record) {
  // Counted until the routine ends, also when a relaunch stops it first.
  struct Pending {
    Pending() { ++pendingRecords; }
    ~Pending() { --pendingRecords; }
  } pending;
  auto synced = std::make_shared<std::atomic<bool>>(false);
  std::thread([synced, root = Common::PATH()] {
    engine::SyncFileSystem(root);
    synced->store(true);
  }).detach();
  // The frame keeps `synced` alive, so the condition needs only a plain pointer; it is built
  // before the co_await because the compiler destroys a lambda written inside that expression
  // twice.
  std::atomic<bool>* done = synced.get();
  engine::Wait wait = engine::WaitUntil([done] { return done->load(); });
  co_await std::move(wait);
  record();
}

}  // namespace mossbay::launch_settings
