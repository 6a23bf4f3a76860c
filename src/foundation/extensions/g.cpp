/*
 * Builds service addresses by joining server settings with fixed paths, and tests the age of a
 * cached file. The getters look the settings up at each call, so no address is stored here. While
 * the settings record is missing, a getter that appends a path returns that path alone, such as
 * "/track.do", so a non-empty result does not prove that a server is configured.
 */
#include "src/foundation/extensions/g.h"

#include <chrono>
#include <memory>
#include <optional>
#include <system_error>

#include "engine/core/time.h"
#include "src/bridge/platform/qz_channel_utils.h"
#include "src/bridge/platform/qz_utils_device.h"
#include "src/foundation/core/text_case.h"
#include "src/foundation/extensions/server_setting_asset.h"

namespace mossbay {

namespace {

// The field of the server settings, "" while the record is missing.
std::string Setting(std::string ServerSettingAsset::*field) {
  // The local shared_ptr keeps the record alive until the field is copied into the result.
  const std::shared_ptr<ServerSettingAsset> s = ServerSettingReader::Asset();
  return s ? (*s).*field : std::string();
}

}  // namespace

std::string G::BASE_PROMOTE_URL() {
  return Setting(&ServerSettingAsset::PromoteServer) + "/promote_app";
}

std::string G::AD_ICON_ENTRY_URL() {
  return Setting(&ServerSettingAsset::PromoteServer) + "/promote_app/more/icon_info/v1";
}

std::string G::BASE_URL() {
  return Setting(&ServerSettingAsset::MoreGameServer);
}

std::string G::AD_URL_MANAGE_INFO() {
  return Setting(&ServerSettingAsset::MoreGameServer) +
         "/moregame_manage/app/an/ad_manage_info/v0827";
}

std::string G::AD_URL_INTERSITIAL() {
  return Setting(&ServerSettingAsset::InterstitialServer) +
         "/cross_promote_manage/app/an/ad_manage_info";
}

std::string G::REPORT_BASE_URL() {
  return Setting(&ServerSettingAsset::ReportServer) + "/v2";
}

std::string G::REPORT_URL_AD() {
  return Setting(&ServerSettingAsset::ReportServer) + "/v2/promo";
}

std::string G::ANALYTICS_TRACK_URL() {
  return Setting(&ServerSettingAsset::AnalyticsServer) + "/track.do";
}

std::string G::ANALYTICS_APP_KEY() {
  return Setting(&ServerSettingAsset::AnalyticsAppKey);
}

std::string G::TIME_SERVER_1() {
  return Setting(&ServerSettingAsset::TimeServer1) + "/tm";
}

std::string G::TIME_SERVER_2() {
  return Setting(&ServerSettingAsset::TimeServer2) + "/tm";
}

std::string G::MESSAGE_HOST() {
  return Setting(&ServerSettingAsset::MessageHost);
}

std::string G::DEFAULT_URL_IOS() {
  return Setting(&ServerSettingAsset::IosStorePage);
}

std::string G::DEFAULT_URL_IOS_EDU() {
  return Setting(&ServerSettingAsset::IosEduStorePage);
}

std::string G::DEFAULT_URL_ANDROID() {
  const std::optional<std::string> channel = QZUtils::GetChannelName();
  // Compared in lower case, so "Google" matches too; a device without a channel name takes the
  // market link.
  if (channel && AsciiLower(*channel) == "google")
    return Setting(&ServerSettingAsset::GooglePlayPage);
  return "market://details?id=" + QZUtils::GetAppBundleID().value_or("");
}

bool G::IsCacheValid(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The error_code overloads do not throw: a directory or a path that cannot be examined counts as
  // not valid, like a missing file.
  if (!fs::is_regular_file(path, ec)) return false;
  const fs::file_time_type written = fs::last_write_time(path, ec);
  // The file can vanish between the two calls, which shows up here as an error.
  if (ec) return false;
  using namespace std::chrono;
  // The file clock's epoch is left to the implementation, so the time is converted to system time
  // before it is compared with Unix milliseconds.
  const auto writtenMillis =
      duration_cast<milliseconds>(file_clock::to_sys(written).time_since_epoch()).count();
  // Floating-point division keeps the fraction: 86,400,000 ms gives exactly 24.0 and is still
  // valid, one millisecond more is not. Whole hours would let a file pass until almost 25.
  const double hours =
      static_cast<double>(engine::Time::WallUnixMillis() - writtenMillis) / (60.0 * 60.0 * 1000.0);
  return hours <= CACHE_DATA_HOURS;
}

}  // namespace mossbay
