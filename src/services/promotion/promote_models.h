// The promotion exchanges' JSON records and the UI's record of one promoted app. Writers emit
// the fields in the order listed; readers match by name, and a missing field keeps its default.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/texture.h"

namespace mossbay {

struct MoreGameEntryDataRequestModel {
  std::string channel;
  std::string appId;
  std::string language;
};

struct MoreGameEntryData {
  std::string markType;  // corner mark kind
  int roundAngle = 0;    // corner rounding
  std::string highIconUrl;
  std::string lowIconUrl;
  std::string appLaunchUrl;  // what a click opens
  std::string appName;
};

struct MoreGameEntryDataList {
  std::vector<MoreGameEntryData> appInfo;
};

struct MoreGameEntryDataResponseModel {
  int act = 0;
  std::string msg;
  MoreGameEntryDataList data;
};

struct MoreGameBaseItem {
  std::string desc, appName, icon, banPic, launchUrl, link, appId, isNew, linkType;
};
struct BannerItem : MoreGameBaseItem {};
struct TableItem : MoreGameBaseItem {};

struct MoreGameDataModel {
  bool ifMoreGameOpen = false;
  int bannerRolliInterval = 0;
  int jumpOutTime = 0;
  std::vector<BannerItem> appBannerData;
  std::vector<TableItem> appTableData;
};

struct InterstitialImageModel {
  std::string portraitUrl, landscapeUrl;
};

struct InterstitialDataModel {
  InterstitialImageModel image;
  bool ifAdOpen = false;
  std::string appLink, appName, appId, appLaunchUrl, linkType;
};

struct ReportRequestModel {
  std::string udid, appId, promoteAppId, deviceType, channel, version, actionType, adSource,
      adShowType, pictureId, adLocation, localTime, localTimeZone;
};

struct ReportResponseModel {
  int act = 0;
  std::string msg;
  nlohmann::json data;
};

// One promoted app as the panels show it. The textures belong to the caller.
struct DisplayModel {
  std::string desc;
  std::shared_ptr<engine::Texture> icon;
  std::shared_ptr<engine::Texture> banner;
  std::shared_ptr<engine::Texture> interstitial;
  std::string textureId;  // the picture URL's last "/" segment, the picture id in reports
  std::string launchUrl;
  std::string link;
  std::string appName;
  std::string packageName;
  std::string buttonText;
  bool isNew = false;
  std::string markType;
  int roundAngle = 0;
};

void to_json(nlohmann::ordered_json& j, const MoreGameEntryDataRequestModel& v);
void to_json(nlohmann::ordered_json& j, const ReportRequestModel& v);
void from_json(const nlohmann::json& j, MoreGameEntryData& v);
void from_json(const nlohmann::json& j, MoreGameEntryDataList& v);
void from_json(const nlohmann::json& j, MoreGameEntryDataResponseModel& v);
void from_json(const nlohmann::json& j, ReportResponseModel& v);

// The last "/"-separated segment of a URL.
std::string LastSegment(const std::string& url);

}  // namespace mossbay
