/*
 * Turns the promotion requests into JSON and the answers back into structs. The JSON library finds
 * these functions by argument type, so they must stay in the structs' namespace. Reading a
 * response descends through its list to each entry.
 */
#include "src/services/promotion/promote_models.h"

namespace mossbay {

namespace {

// A named field when present and not null; a wrong kind throws, and the reader logs it.
template <class T>
void Read(const nlohmann::json& j, const char* name, T& out) {
  // find gives end() when j is not an object, so an answer of another shape keeps the defaults
  // instead of throwing.
  auto it = j.find(name);
  if (it != j.end() && !it->is_null()) it->get_to(out);
}

}  // namespace

void to_json(nlohmann::ordered_json& j, const MoreGameEntryDataRequestModel& v) {
  j = nlohmann::ordered_json{{"channel", v.channel}, {"appId", v.appId}, {"language", v.language}};
}

void to_json(nlohmann::ordered_json& j, const ReportRequestModel& v) {
  // The ordered type keeps this sequence in the dumped text, which is also the text that gets
  // signed.
  j = nlohmann::ordered_json{{"udid", v.udid},
                             {"appId", v.appId},
                             {"promoteAppId", v.promoteAppId},
                             {"deviceType", v.deviceType},
                             {"channel", v.channel},
                             {"version", v.version},
                             {"actionType", v.actionType},
                             {"adSource", v.adSource},
                             {"adShowType", v.adShowType},
                             {"pictureId", v.pictureId},
                             {"adLocation", v.adLocation},
                             {"localTime", v.localTime},
                             {"localTimeZone", v.localTimeZone}};
}

void from_json(const nlohmann::json& j, MoreGameEntryData& v) {
  Read(j, "markType", v.markType);
  // A null or absent value leaves 0, while a string such as "12" throws and leaves the later
  // fields unread.
  Read(j, "roundAngle", v.roundAngle);
  Read(j, "highIconUrl", v.highIconUrl);
  Read(j, "lowIconUrl", v.lowIconUrl);
  Read(j, "appLaunchUrl", v.appLaunchUrl);
  Read(j, "appName", v.appName);
}

void from_json(const nlohmann::json& j, MoreGameEntryDataList& v) {
  Read(j, "appInfo", v.appInfo);
}

void from_json(const nlohmann::json& j, MoreGameEntryDataResponseModel& v) {
  Read(j, "act", v.act);
  Read(j, "msg", v.msg);
  Read(j, "data", v.data);
}

void from_json(const nlohmann::json& j, ReportResponseModel& v) {
  Read(j, "act", v.act);
  Read(j, "msg", v.msg);
  // Taken as it stands, whatever its kind.
  if (auto it = j.find("data"); it != j.end()) v.data = *it;
}

std::string LastSegment(const std::string& url) {
  const std::size_t slash = url.rfind('/');
  // "a/b/pic.png" gives "pic.png", and "a/b/" gives an empty string.
  return slash == std::string::npos ? url : url.substr(slash + 1);
}

}  // namespace mossbay
