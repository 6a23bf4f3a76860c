/*
 * Fetches the list of promoted apps, keeps their icons on disk and picks one for display. DoInit
 * starts a single work loop, which restores the icon index, asks the server until a final reply
 * arrives and runs an upload step on each pass. An accepted reply fills the entry list and starts
 * the preload, whose downloads end in OnTextureFetched and add to the index from URL to file. The
 * display pickers read that index and list, and fall back to bundled pictures while no promoted
 * icon is ready.
 */
#include "src/services/promotion/promote_manager.h"

#include <algorithm>
#include <random>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/storage/file_io.h"
#include "engine/storage/folders.h"
#include "engine/storage/preference_store.h"
#include "src/bridge/ads/qz_utils_promote.h"
#include "src/bridge/platform/qz_channel_utils.h"
#include "src/bridge/platform/qz_utils_device.h"
#include "src/content/transfer/common_requests.h"
#include "src/foundation/core/text_case.h"
#include "src/foundation/crypt/crypt_utils.h"
#include "src/foundation/extensions/g.h"
#include "src/foundation/i18n/i18n.h"

namespace mossbay {

namespace {

// 8 << 20 is 8388608 bytes, the most that is read from one cached picture.
constexpr std::uint64_t kMaxIconFileBytes = 8 << 20;

engine::PreferenceStore& Prefs() {
  return engine::PreferenceStore::Instance();
}

std::mt19937& Random() {
  static std::mt19937 engine{std::random_device{}()};
  return engine;
}

// `count` must be at least 1: with 0, count - 1 wraps around to the largest size and the index
// would be out of range. Callers check for empty containers first.
std::size_t Pick(std::size_t count) {
  return std::uniform_int_distribution<std::size_t>(0, count - 1)(Random());
}

bool HasScheme(std::string_view text, std::string_view scheme) {
  return text.size() > scheme.size() && AsciiLower(text.substr(0, scheme.size())) == scheme;
}

}  // namespace

bool PromoteManager::IsAcceptedPictureUrl(std::string_view url) {
  return HasScheme(url, "http://") || HasScheme(url, "https://");
}

// An empty link is accepted, so an entry without a target stays in the list.
bool PromoteManager::IsAcceptedLink(std::string_view link) {
  return link.empty() || IsAcceptedPictureUrl(link) || HasScheme(link, "market://");
}

std::filesystem::path PromoteManager::CacheFolder() {
  return engine::Folders::PersistentData() / "more_game";
}

// InitDict compares stored paths with this result, so changing the folder or the naming makes it
// drop every entry saved before.
std::filesystem::path PromoteManager::CacheFileFor(const std::string& url) {
  return CacheFolder() / (AsciiLower(CryptUtils::Md5(url)) + ".png");
}

std::string PromoteManager::channel() {
  return QZUtils::GetChannelName().value_or("");
}
std::string PromoteManager::appId() {
  return QZUtils::GetAppBundleID().value_or("");
}
std::string PromoteManager::udid() {
  return QZUtils::GetDeviceUID().value_or("");
}
std::string PromoteManager::version() {
  return QZUtils::GetThisAppVerName().value_or("");
}

bool PromoteManager::isChinese() {
  chinese_ = QZChannelUtils::GetLanguageByChannel() == engine::SystemLanguage::Chinese;
  return chinese_;
}

std::string PromoteManager::language() {
  return isChinese() ? "cn" : "en";
}

// Needs an act 1 reply that left at least one entry after link filtering; after act 0 the list
// stays unset and this is false.
bool PromoteManager::isMoreGameEnabled() const {
  return fetchFinished_ && entries_ && !entries_->empty();
}

std::shared_ptr<engine::Texture> PromoteManager::defaultIcon() {
  if (!defaultIcon_)
    defaultIcon_ = engine::Resources::Load<engine::Texture>("jxmoregame_button_default");
  return defaultIcon_;
}

// The number goes up once per manager, on first use: nothing stored gives 1, a stored 7 gives 8,
// and a stored int maximum starts again at 1 instead of overflowing. -1 marks a number not yet
// taken.
int PromoteManager::sessionId() {
  if (sessionId_ == -1) {
    const int stored = Prefs().GetInt("session_id", -1);
    sessionId_ = stored == -1 || stored == std::numeric_limits<int>::max() ? 1 : stored + 1;
    Prefs().SetInt("session_id", sessionId_);
  }
  return sessionId_;
}

void PromoteManager::Init() {
  DoInit();
}

void PromoteManager::DoInit() {
  // Both Init and the starter handed to the bridge lead here; the flag keeps a second call from
  // starting another work loop.
  if (isInited_) return;
  isInited_ = true;
  StartRoutine(WorkLoop());
}

engine::Routine PromoteManager::WorkLoop() {
  InitDict();
  for (;;) {
    // Until a reply with act 0 or 1 sets the flag, each pass asks again, with the ten-second pause
    // and an upload step in between.
    if (!fetchFinished_) {
      MoreGameEntryDataRequestModel request{channel(), appId(), isChinese() ? "CN" : "EN"};
      const nlohmann::ordered_json body = request;
      co_await CommonRequests::RequestInfo<MoreGameEntryDataResponseModel>(
          G::AD_ICON_ENTRY_URL(), body.dump(), "sign", "",
          [this](engine::WebRequest&, MoreGameEntryDataResponseModel reply) {
            OnEntryReply(reply);
          });
    }
    co_await G::TenSeconds;
    co_await UploadStep();
  }
}

// Only act 1 and act 0 are final. Any other value changes nothing, so the work loop repeats the
// request.
void PromoteManager::OnEntryReply(const MoreGameEntryDataResponseModel& reply) {
  if (reply.act == 1) {
    fetchFinished_ = true;
    std::vector<MoreGameEntryData> accepted;
    for (const MoreGameEntryData& entry : reply.data.appInfo) {
      // Links are filtered here, before an entry can reach a DisplayModel; icon addresses are
      // checked later, in GetTexture.
      if (!IsAcceptedLink(entry.appLaunchUrl)) {
        engine::Log::Warning("MoreGame entry with a refused link dropped: " + entry.appName);
        continue;
      }
      accepted.push_back(entry);
    }
    entries_ = std::move(accepted);
    // The list must be stored first, since PreloadIcons copies it. The listener is called last and
    // already sees the new state through isMoreGameEnabled.
    StartRoutine(PreloadIcons());
    if (OnMoreGameEntryDataFinished) OnMoreGameEntryDataFinished(true);
  } else if (reply.act == 0) {
    fetchFinished_ = true;
    engine::Log::Info("Server disable moregame");
    if (OnMoreGameEntryDataFinished) OnMoreGameEntryDataFinished(false);
  }
}

engine::Routine PromoteManager::PreloadIcons() {
  // Works on a copy because the routine is suspended between entries and must not depend on
  // entries_ staying unchanged.
  const std::vector<MoreGameEntryData> entries =
      entries_.value_or(std::vector<MoreGameEntryData>{});
  for (const MoreGameEntryData& entry : entries) {
    GetTexture(entry.highIconUrl, true);
    GetTexture(entry.lowIconUrl, true);
    co_await G::FiveSeconds;
  }
}

// A picture is returned only from the disk cache. Otherwise the call starts a download and returns
// null, and a later call finds the saved file. With isForFetching the cache is not consulted, so
// the result is null and serves only to start the download.
std::shared_ptr<engine::Texture> PromoteManager::GetTexture(const std::string& url,
                                                            bool isForFetching) {
  if (url.empty()) return nullptr;
  if (!isForFetching) {
    auto it = cached_.find(url);
    if (it != cached_.end() && G::IsCacheValid(it->second)) {
      engine::ReadFileResult file = engine::ReadFileBounded(it->second, kMaxIconFileBytes);
      std::string error = file.detail;
      std::shared_ptr<engine::Texture> texture =
          file.ok() ? engine::Texture::Decode(file.bytes, &error) : nullptr;
      if (!texture) {
        engine::Log::Error("MoreGame cached picture unreadable: " + it->second + ": " + error);
        return nullptr;
      }
      return texture;
    }
  }
  // One download per URL at a time: if an entry uses the same address for its high and low icon,
  // the second preload call stops here.
  if (std::find(downloading_.begin(), downloading_.end(), url) != downloading_.end()) {
    return nullptr;
  }
  if (!IsAcceptedPictureUrl(url)) {
    engine::Log::Warning("MoreGame picture address refused: " + url);
    return nullptr;
  }
  StartRoutine(CommonRequests::RequestImage(
      url, [this](std::shared_ptr<engine::Texture> texture, const std::string& at) {
        OnTextureFetched(std::move(texture), at);
      }));
  downloading_.push_back(url);
  return nullptr;
}

void PromoteManager::OnTextureFetched(std::shared_ptr<engine::Texture> texture,
                                      const std::string& url) {
  // Removed before the result is looked at, so a URL whose download failed can be requested again.
  downloading_.erase(std::remove(downloading_.begin(), downloading_.end(), url),
                     downloading_.end());
  if (!texture) return;
  const std::filesystem::path file = CacheFileFor(url);
  std::error_code ec;
  // The error code is not examined here; a folder that could not be made shows up as a failed
  // write below.
  std::filesystem::create_directories(CacheFolder(), ec);
  std::string error;
  if (!engine::WriteFileAtomic(file, texture->EncodeToPNG(), &error)) {
    engine::Log::Error("MoreGame picture not saved: " + file.string() + ": " + error);
    return;
  }
  // Indexed only after the write succeeded, so a failed save adds no entry.
  cached_[url] = file.string();
}

// Rebuilds the index from stored lines of the form url|path. The result is written back at the
// end, so lines refused here also vanish from the preferences.
void PromoteManager::InitDict() {
  cached_.clear();
  const std::string stored = Prefs().GetString(CACHE_KEY);
  if (stored.empty()) return;
  std::size_t at = 0;
  while (at < stored.size()) {
    std::size_t end = stored.find('\n', at);
    // The last line may lack its line break and then runs to the end of the text.
    if (end == std::string::npos) end = stored.size();
    const std::string line = stored.substr(at, end - at);
    at = end + 1;
    const std::size_t bar = line.find('|');
    // Exactly one bar is required: "a|b" is split, while "a" and "a|b|c" are skipped because the
    // border between URL and path would be missing or unclear.
    if (bar == std::string::npos || line.find('|', bar + 1) != std::string::npos) continue;
    const std::string url = line.substr(0, bar);
    const std::string path = line.substr(bar + 1);
    // Only the file this client would have written for the URL is taken.
    std::error_code ec;
    if (path != CacheFileFor(url).string() || !std::filesystem::is_regular_file(path, ec)) continue;
    cached_[url] = path;
  }
  SaveDict();
}

// Runs after the filtering in InitDict and again in OnDestroy; downloads in between change only
// the map in memory.
void PromoteManager::SaveDict() {
  std::string text;
  for (const auto& [url, path] : cached_) text += url + "|" + path + "\n";
  Prefs().SetString(CACHE_KEY, text);
  Prefs().Save();
}

DisplayModel PromoteManager::GetRandomIcon() {
  if (IsEntryDataReady()) {
    std::optional<DisplayModel> entry = GetEntryTexAction();
    // A model without an icon, such as one whose download is still running, is passed over in
    // favour of the bundled choices.
    if (entry && entry->icon) return *entry;
  }
  if (std::optional<DisplayModel> fallback = GetRandomDefault()) return *fallback;
  DisplayModel model;
  model.icon = defaultIcon();
  return model;
}

std::optional<DisplayModel> PromoteManager::GetEntryTexAction() {
  if (!entries_) return std::nullopt;
  DisplayModel model;
  model.roundAngle = 30;
  std::string url;
  // A non-empty cache is drawn from first, since its pictures can be shown at once. The loop then
  // finds the entry that uses the drawn URL as either icon and takes its link and style.
  if (!cached_.empty()) {
    auto it = cached_.begin();
    std::advance(it, static_cast<std::ptrdiff_t>(Pick(cached_.size())));
    url = it->first;
    for (const MoreGameEntryData& entry : *entries_) {
      if (entry.highIconUrl == url || entry.lowIconUrl == url) {
        engine::Log::Info("MoreGame Internal Get Cached:" + entry.appLaunchUrl);
        model.markType = entry.markType;
        model.link = entry.appLaunchUrl;
        model.roundAngle = entry.roundAngle;
        break;
      }
    }
  } else if (!entries_->empty()) {
    // With an empty cache the icon comes back null, but GetTexture starts its download unless one
    // is already running or the address is refused.
    const MoreGameEntryData& entry = (*entries_)[Pick(entries_->size())];
    url = entry.lowIconUrl;
    model.markType = entry.markType;
    model.link = entry.appLaunchUrl;
    model.roundAngle = entry.roundAngle;
    engine::Log::Info("MoreGame Internal Get Random:" + model.link);
  }
  model.icon = GetTexture(url, false);
  model.textureId = LastSegment(url);
  return model;
}

std::optional<DisplayModel> PromoteManager::GetRandomDefault() {
  const std::optional<keyValuePair> pair = I18N::GetRandomPromoteGame();
  if (!pair) return std::nullopt;
  // The picture name is the key up to its first underscore: "puzzle_2" gives "puzzle". Without an
  // underscore, find returns npos and the whole key is used.
  const std::string name = pair->key.substr(0, pair->key.find('_'));
  auto icon = engine::Resources::Load<engine::Texture>("moregame/defaulticons/" + name);
  if (!icon) return std::nullopt;
  DisplayModel model;
  model.icon = std::move(icon);
  model.link = pair->value;
  model.roundAngle = 30;
  model.markType = "ad";
  return model;
}

// Downloads only a URL that is in the index and whose file is no longer valid; otherwise it ends
// without calling the callback. The URL is taken by value because the routine can outlive the
// caller's string.
engine::Routine PromoteManager::RequestImage(
    std::string url,
    std::function<void(std::shared_ptr<engine::Texture>, const std::string&)> callback) {
  auto it = cached_.find(url);
  if (it == cached_.end() || G::IsCacheValid(it->second)) co_return;
  if (!IsAcceptedPictureUrl(url)) co_return;
  co_await CommonRequests::RequestImage(url, std::move(callback));
}

void PromoteManager::OnPause(bool paused) {
  // Saved on pause because a mobile system may end a background app without further notice.
  if (paused) SaveReportLog();
}

void PromoteManager::OnDestroy() {
  SaveDict();
  // The report log must be saved before it is cleared, or its events would be lost.
  SaveReportLog();
  ClearReportLog();
  isInited_ = false;
  MonoSingleton<PromoteManager>::OnDestroy();
}

void RegisterPromotionTypes() {
  engine::Types::Register<PromoteManager>("PromoteManager").Base<engine::Behaviour>();
  QZUtils::SetPromoteStarter([] {
    // Instance() may give null, so both hooks check it: the starter then does nothing and the
    // source below answers false.
    if (PromoteManager* manager = PromoteManager::Instance()) manager->DoInit();
  });
  QZChannelUtils::SetMoreGameEnabledSource([] {
    PromoteManager* manager = PromoteManager::Instance();
    return manager != nullptr && manager->isMoreGameEnabled();
  });
}

}  // namespace mossbay
