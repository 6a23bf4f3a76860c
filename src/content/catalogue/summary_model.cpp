/*
 * Turns catalogue summary JSON into records and back, with one reader and one writer per record
 * type. nlohmann::json picks these overloads by argument type, so a single get<SummaryModel>()
 * starts the whole read. A reader first insists on an object, then passes its fields one at a time
 * to lenient_json::Member. The writers use the same key names, so a key renamed on one side must
 * be renamed on the other. FindContentVersion answers from the filled record and changes nothing.
 */
#include "src/content/catalogue/summary_model.h"

#include <stdexcept>

#include "src/content/core/lenient_json.h"

namespace mossbay {

namespace {

using lenient_json::Json;
using lenient_json::Member;

// Throws before the reader has touched its target. HandleJson catches std::exception around the
// read, so a throw that reaches it becomes a false result.
void RequireObject(const Json& j, const char* what) {
  if (!j.is_object()) throw std::invalid_argument(std::string(what) + " is not a JSON object");
}

}  // namespace

// The lookup is exact and case-sensitive, and an entry wins even when its version is 0. With
// "chess" at version 0 and the main app at 12, "chess" gives 0 while "Chess" gives 12.
std::optional<std::int64_t> SummaryModel::FindContentVersion(const std::string& gamename) const {
  auto it = gameconfig.find(gamename);
  if (it != gameconfig.end()) return it->second.version;
  if (mainapp) return mainapp->version;
  return std::nullopt;
}

void from_json(const Json& j, IconInfo& v) {
  RequireObject(j, "IconInfo");
  Member(j, "filename", v.filename);
  Member(j, "version", v.version);
}

void from_json(const Json& j, AdPicInfo& v) {
  RequireObject(j, "AdPicInfo");
  Member(j, "type", v.type);
  Member(j, "filename", v.filename);
  Member(j, "version", v.version);
  Member(j, "subtype", v.subtype);
}

void from_json(const Json& j, BannerInfo& v) {
  RequireObject(j, "BannerInfo");
  Member(j, "app", v.app);
  Member(j, "url_prefix", v.url_prefix);
  Member(j, "filename", v.filename);
  Member(j, "version", v.version);
}

void from_json(const Json& j, AppResInfo& v) {
  RequireObject(j, "AppResInfo");
  Member(j, "version", v.version);
  Member(j, "minMainVersion", v.minMainVersion);
  Member(j, "md5_AssetBundle", v.md5_AssetBundle);
  Member(j, "md5_ResourcesManifest_cfg", v.md5_ResourcesManifest_cfg);
  Member(j, "icon", v.icon);
  Member(j, "adPic", v.adPic);
  Member(j, "url_prefix", v.url_prefix);
  Member(j, "ab_urlprefix", v.ab_urlprefix);
  Member(j, "showName", v.showName);
}

void from_json(const Json& j, MainAppResInfo& v) {
  RequireObject(j, "MainAppResInfo");
  Member(j, "minVersion", v.minVersion);
  Member(j, "version", v.version);
  Member(j, "md5_AssetBundle", v.md5_AssetBundle);
  Member(j, "md5_ResourcesManifest_cfg", v.md5_ResourcesManifest_cfg);
  Member(j, "url_prefix", v.url_prefix);
  Member(j, "ab_urlprefix", v.ab_urlprefix);
}

void from_json(const Json& j, SummaryModel& v) {
  RequireObject(j, "SummaryModel");
  Member(j, "banner", v.banner);
  Member(j, "gamelist", v.gamelist);
  Member(j, "appver", v.appver);
  Member(j, "forceUpdate", v.forceUpdate);
  Member(j, "upurl", v.upurl);
  Member(j, "img_prefix", v.img_prefix);
  Member(j, "mainapp", v.mainapp);
  Member(j, "gameconfig", v.gameconfig);
  Member(j, "otherinfo", v.otherinfo);
  Member(j, "infoVersion", v.infoVersion);
}

void to_json(Json& j, const IconInfo& v) {
  // The library builds an object here because every inner list is a pair that starts with a
  // string; one entry of another shape would turn the whole value into an array.
  j = Json{{"filename", v.filename}, {"version", v.version}};
}

void to_json(Json& j, const AdPicInfo& v) {
  j = Json{
      {"type", v.type}, {"filename", v.filename}, {"version", v.version}, {"subtype", v.subtype}};
}

void to_json(Json& j, const BannerInfo& v) {
  j = Json{{"app", v.app},
           {"url_prefix", v.url_prefix},
           {"filename", v.filename},
           {"version", v.version}};
}

// An absent icon is written as an explicit null, so the key is present in every written entry. The
// adverts go through AdPicInfo's own writer and keep their vector order.
void to_json(Json& j, const AppResInfo& v) {
  j = Json{{"version", v.version},
           {"minMainVersion", v.minMainVersion},
           {"md5_AssetBundle", v.md5_AssetBundle},
           {"md5_ResourcesManifest_cfg", v.md5_ResourcesManifest_cfg},
           {"icon", v.icon ? Json(*v.icon) : Json(nullptr)},
           {"adPic", v.adPic},
           {"url_prefix", v.url_prefix},
           {"ab_urlprefix", v.ab_urlprefix},
           {"showName", v.showName}};
}

void to_json(Json& j, const MainAppResInfo& v) {
  j = Json{{"minVersion", v.minVersion},
           {"version", v.version},
           {"md5_AssetBundle", v.md5_AssetBundle},
           {"md5_ResourcesManifest_cfg", v.md5_ResourcesManifest_cfg},
           {"url_prefix", v.url_prefix},
           {"ab_urlprefix", v.ab_urlprefix}};
}

void to_json(Json& j, const SummaryModel& v) {
  // Starting from an empty object makes a summary without games write {} instead of null, which
  // HandleJson would refuse as a missing "gameconfig". Entries come out in the map's name order.
  Json games = Json::object();
  for (const auto& [name, info] : v.gameconfig) games[name] = info;
  j = Json{{"banner", v.banner},
           {"gamelist", v.gamelist},
           {"appver", v.appver},
           {"forceUpdate", v.forceUpdate},
           {"upurl", v.upurl},
           {"img_prefix", v.img_prefix},
           {"mainapp", v.mainapp ? Json(*v.mainapp) : Json(nullptr)},
           {"gameconfig", games},
           {"otherinfo", v.otherinfo},
           {"infoVersion", v.infoVersion}};
}

}  // namespace mossbay
