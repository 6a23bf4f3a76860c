// The catalogue summary as the server sends it: the mini-games with their content versions and
// pictures, the banners and the main app's own entry. Read from JSON: a member fills the field
// of exactly its name; members the record lacks are ignored; a missing member, or one of the
// wrong JSON type, keeps the field's default. The whole text must be a JSON object.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/routine.h"

namespace mossbay {

struct IconInfo {
  std::string filename;
  std::int64_t version = 0;
};

struct AdPicInfo {
  std::string type = "image";  // "image" or "video"
  std::string filename;
  std::int64_t version = 0;
  std::string subtype;  // the advert slot: a folder on the server and the grouping key
};

struct BannerInfo {
  std::string app;  // the game the banner belongs to, also its picture folder
  std::string url_prefix;
  std::string filename;
  std::int32_t version = 0;
};

// One mini-game's entry.
struct AppResInfo {
  std::int64_t version = 0;  // content version: the game's package folder on the server
  std::string minMainVersion;
  std::string md5_AssetBundle;
  std::string md5_ResourcesManifest_cfg;
  std::optional<IconInfo> icon;
  std::vector<AdPicInfo> adPic;  // display order
  std::string url_prefix;        // base address of the game's pictures
  std::string ab_urlprefix;
  std::string showName;
};

// The main app's entry.
struct MainAppResInfo {
  std::string minVersion;
  std::int64_t version = 0;  // used for a game without an entry of its own
  std::string md5_AssetBundle;
  std::string md5_ResourcesManifest_cfg;
  std::string url_prefix;
  std::string ab_urlprefix;
};

struct SummaryModel {
  std::vector<BannerInfo> banner;
  std::vector<std::string> gamelist;
  std::string appver;
  std::int32_t forceUpdate = 0;
  std::string upurl;
  std::string img_prefix;
  std::optional<MainAppResInfo> mainapp;
  std::map<std::string, AppResInfo> gameconfig;  // keyed by the game name as written
  std::string otherinfo;
  std::int64_t infoVersion = 0;

  // The content version the server folder of `gamename` carries: its own entry's, else the
  // main app's; none when neither exists.
  std::optional<std::int64_t> FindContentVersion(const std::string& gamename) const;

  // --- Loading (main thread) ---

  // The loading routine: the server's answer, else the stored copies (with the hot-fix flag),
  // else the shipped files; installs the first summary that reads, then isLoadFinish is set,
  // also when every source failed. Run it on a host behaviour.
  static engine::Routine Load(std::string mainAppName);
  // Reads `jsonContent` and installs it as the game manager's summary; false (nothing
  // installed) for text that is not a JSON object with a non-empty "gamelist" and a
  // "gameconfig" object.
  static bool HandleJson(std::string_view jsonContent);
  // The summary request's address, query values URL-encoded; "" when no catalogue server is
  // set for this build.
  static std::string RequestUrl(const std::string& mainAppName);
  static bool isLoadFinish();
  static void SetIsLoadFinish(bool finished);
};

// Readers: a non-object value is an error (nlohmann::json type_error), members are lenient.
void from_json(const nlohmann::ordered_json& j, IconInfo& v);
void from_json(const nlohmann::ordered_json& j, AdPicInfo& v);
void from_json(const nlohmann::ordered_json& j, BannerInfo& v);
void from_json(const nlohmann::ordered_json& j, AppResInfo& v);
void from_json(const nlohmann::ordered_json& j, MainAppResInfo& v);
void from_json(const nlohmann::ordered_json& j, SummaryModel& v);
void to_json(nlohmann::ordered_json& j, const IconInfo& v);
void to_json(nlohmann::ordered_json& j, const AdPicInfo& v);
void to_json(nlohmann::ordered_json& j, const BannerInfo& v);
void to_json(nlohmann::ordered_json& j, const AppResInfo& v);
void to_json(nlohmann::ordered_json& j, const MainAppResInfo& v);
void to_json(nlohmann::ordered_json& j, const SummaryModel& v);

}  // namespace mossbay
