// The cross-promotion client: the promoted apps of the more-games entry (fetched once per run
// from the promotion server), their icons in a disk cache valid for 24 hours, a random icon
// with its link for the UI, and the 10-second work loop that also uploads the queued report
// events. The page and interstitial slots are never filled here: their readers answer the
// empty forms. A component singleton under "Boot"; main thread.
#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/routine.h"
#include "engine/net/web_request.h"
#include "src/foundation/core/mono_singleton.h"
#include "src/services/promotion/promote_models.h"

namespace mossbay {

class PromoteManager : public MonoSingleton<PromoteManager> {
 public:
  static constexpr std::string_view CACHE_KEY = "more_game_texs";
  static constexpr std::string_view REPORT_KEY = "MORE_GAME_REPORT_EVENT";
  static constexpr std::size_t SaveMaxNum = 2000;
  static constexpr std::size_t SendNumPer = 5;

  // Raised once per final reply: true for act 1, false for act 0.
  std::function<void(bool)> OnMoreGameEntryDataFinished;

  void DoInit();
  bool isInited() const { return isInited_; }
  bool isMoreGameEntryDataFetchFinished() const { return fetchFinished_; }
  const std::optional<std::vector<MoreGameEntryData>>& mMoreGameEntryDataList() const {
    return entries_;
  }
  const std::map<std::string, std::string>& mCachedTextures() const { return cached_; }
  const std::vector<std::string>& mDownloading() const { return downloading_; }

  DisplayModel GetRandomIcon();
  std::optional<DisplayModel> GetEntryTexAction();
  std::optional<DisplayModel> GetRandomDefault();
  std::shared_ptr<engine::Texture> GetTexture(const std::string& url, bool isForFetching);
  std::vector<DisplayModel> GetBanners() const { return {}; }
  std::vector<DisplayModel> GetTables() const { return {}; }
  std::optional<DisplayModel> GetInterstitialInfo() const { return std::nullopt; }
  std::optional<DisplayModel> GetTexAction() const { return std::nullopt; }

  bool isMoreGameEnabled() const;
  bool IsEntryDataReady() const { return isMoreGameEnabled(); }
  bool isChinese();
  std::string language();
  std::shared_ptr<engine::Texture> defaultIcon();
  static std::string channel();
  static std::string appId();
  static std::string appKey() { return appId(); }
  static std::string udid();
  static std::string version();
  static std::string deviceModel() { return "IOS"; }
  int sessionId();
  std::string sessionFlag() { return std::to_string(sessionId()); }
  void PlayClickSound() {}
  engine::Routine RequestImage(
      std::string url,
      std::function<void(std::shared_ptr<engine::Texture>, const std::string&)> callback);

  // --- Report events ---
  // Records one event; nothing is sent or stored yet.
  void ReportAd(const std::string& promoteAppId, const std::string& actionType,
                const std::string& pictureId, const std::string& adSource,
                const std::string& adShowType, const std::string& adLocation);
  static const std::deque<std::string>& mReportLog();
  static bool mNeedToSave();
  static void SaveReportLog();
  static void ClearReportLog();
  void InitReportLog();
  // One pass of the upload: at most five events, one after the other.
  engine::Routine UploadStep();

  // The icon cache folder and the file of a URL: a digest of the whole URL.
  static std::filesystem::path CacheFolder();
  static std::filesystem::path CacheFileFor(const std::string& url);
  // Links and icon addresses the client accepts: http, https and the store's.
  static bool IsAcceptedLink(std::string_view link);
  static bool IsAcceptedPictureUrl(std::string_view url);

  void Init() override;
  void OnStart() override { InitReportLog(); }
  void OnPause(bool paused) override;
  void OnDestroy() override;

 private:
  engine::Routine WorkLoop();
  engine::Routine PreloadIcons();
  void OnEntryReply(const MoreGameEntryDataResponseModel& reply);
  void OnTextureFetched(std::shared_ptr<engine::Texture> texture, const std::string& url);
  void InitDict();
  void SaveDict();
  DisplayModel EntryModel(const std::string& url, const MoreGameEntryData* entry);

  std::map<std::string, std::string> cached_;
  std::vector<std::string> downloading_;
  std::optional<std::vector<MoreGameEntryData>> entries_;
  bool fetchFinished_ = false;
  bool isInited_ = false;
  bool chinese_ = false;
  std::shared_ptr<engine::Texture> defaultIcon_;
  int sessionId_ = -1;
};

// Registers PromoteManager and hands the bridge its promotion start and more-game source.
void RegisterPromotionTypes();

}  // namespace mossbay
