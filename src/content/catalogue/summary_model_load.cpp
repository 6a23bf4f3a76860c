// The catalogue summary loader: server, stored copies, shipped files, in that order.
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/net/reachability.h"
#include "engine/net/web_request.h"
#include "engine/storage/preference_store.h"
#include "src/bridge/platform/qz_channel_utils.h"
#include "src/bridge/platform/qz_utils_device.h"
#include "src/bridge/platform/qz_utils_files.h"
#include "src/content/catalogue/installed_summary.h"
#include "src/content/catalogue/summary_model.h"
#include "src/content/catalogue/summary_server_setting.h"
#include "src/foundation/settings/setting_reader.h"

namespace mossbay {

namespace {

using Json = nlohmann::ordered_json;

// Bounds the server attempt, since Load turns to the stored copies only after the request has
// ended.
constexpr double kRequestTimeoutSeconds = 5;
// A summary is a few hundred KiB at most; larger answers are failures, never read.
constexpr std::int64_t kMaxSummaryBytes = 8 << 20;
// Load only reads this key, as a second choice; new answers are stored under the language's own
// key.
constexpr const char* kOlderStorageKey = "summaryJson";

// Returns a reference so that the getter and the setter share one flag, which starts false.
bool& LoadFinished() {
  return engine::StaticReset::Hold([] { return bool{}; });
}

// What the loader reads of the setting record; its defaults when the build has none (the
// reader logs that).
struct LoadSettings {
  int Language = 0;
  bool isUseProductionServerInDebug = false;
  // Gates both stored copies in Load, but neither the server request nor the shipped files.
  bool IsNeedHotFix = true;
  bool IsStaging = true;
  // When false, Load skips the request even if an address is set and the network is reachable.
  bool IsUsingServer = false;
};

LoadSettings Settings() {
  std::shared_ptr<SettingAsset> asset = SettingReader::Asset();
  if (!asset) asset = std::make_shared<SettingAsset>();
  // The values are matched by position, and four of the five are bool, so a changed field order in
  // LoadSettings would still compile and silently swap flags.
  return LoadSettings{asset->Language, asset->isUseProductionServerInDebug, asset->IsNeedHotFix,
                      asset->IsStaging, asset->IsUsingServer};
}

// The engine's name of a system language, as the setting stores its number.
std::string LanguageName(int language) {
  switch (static_cast<engine::SystemLanguage>(language)) {
    case engine::SystemLanguage::Chinese:
      return "Chinese";
    case engine::SystemLanguage::English:
      return "English";
    case engine::SystemLanguage::ChineseSimplified:
      return "ChineseSimplified";
    case engine::SystemLanguage::ChineseTraditional:
      return "ChineseTraditional";
  }
  // Other languages come back as digits, which IsChinese reads as not Chinese, so they get the
  // English summary.
  return std::to_string(language);
}

// Looks for "chinese" anywhere in the lowered name, so the plain, simplified and traditional
// variants all match: "ChineseTraditional" becomes "chinesetraditional".
bool IsChinese(const LoadSettings& setting) {
  std::string name = LanguageName(setting.Language);
  // The unsigned char parameter matters because std::tolower is undefined for negative char
  // values.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name.find("chinese") != std::string::npos;
}

// Makes a value fit for a query string: "a&b" becomes "a%26b" and cannot start a new parameter.
// curl allocates the result, so it is copied and then released with curl_free; a failed escape
// gives "".
std::string Escape(const std::string& value) {
  char* escaped = curl_easy_escape(nullptr, value.c_str(), static_cast<int>(value.size()));
  if (!escaped) return {};
  std::string out(escaped);
  curl_free(escaped);
  return out;
}

std::string ServerAddress(const LoadSettings& setting) {
  std::shared_ptr<SummaryServerSettingAsset> servers = SummaryServerSettingReader::Asset();
  if (!servers) return {};
  // A release build uses the production server whatever the flag says; the flag matters only in a
  // debug build.
  const bool production =
      !engine::Application::IsDebugBuild() || setting.isUseProductionServerInDebug;
  return production ? servers->ProductionServer : servers->DevelopmentServer;
}

// An empty server address gives an empty URL, which Load takes as a sign to skip the request. For
// "my app" in Chinese, with no channel or version name and staging on, the query is
// "p=android&a=my%20app&lang=chinese&channel=unknown&v=&t=1".
std::string BuildUrl(const LoadSettings& setting, const std::string& mainAppName) {
  const std::string server = ServerAddress(setting);
  if (server.empty()) return {};
  const std::string channel = QZUtils::GetChannelName().value_or("unknown");
  const std::string version = QZUtils::GetThisAppVerName().value_or("");
  return server + "/summary?p=android&a=" + Escape(mainAppName) +
         "&lang=" + (IsChinese(setting) ? "chinese" : "english") + "&channel=" + Escape(channel) +
         "&v=" + Escape(version) + "&t=" + (setting.IsStaging ? "1" : "0");
}

// Why a summary text cannot be used; "" when it can.
std::string Unusable(const Json& j) {
  // These checks come before the lenient readers, which would turn missing members into defaults
  // and let an empty catalogue be installed. "gamelist" needs at least one entry, while
  // "gameconfig" may be an empty object.
  if (!j.is_object()) return "the summary is not a JSON object";
  auto games = j.find("gamelist");
  if (games == j.end() || !games->is_array() || games->empty()) {
    return "the summary has no \"gamelist\" entries";
  }
  auto config = j.find("gameconfig");
  if (config == j.end() || !config->is_object()) return "the summary has no \"gameconfig\"";
  return {};
}

}  // namespace

std::string SummaryModel::RequestUrl(const std::string& mainAppName) {
  return BuildUrl(Settings(), mainAppName);
}

bool SummaryModel::isLoadFinish() {
  return LoadFinished();
}

// Load raises this flag but does not lower it at its start, so after an earlier load it stays true
// until false is set here.
void SummaryModel::SetIsLoadFinish(bool finished) {
  LoadFinished() = finished;
}

bool SummaryModel::HandleJson(std::string_view jsonContent) {
  // Empty text is refused without an error log; a failed request leaves Load's text empty and
  // passes through here on its way to the next source.
  if (jsonContent.empty()) return false;
  // The record is filled apart from the installed one and handed over only after a full read, so
  // unusable text leaves the current summary in place.
  auto model = std::make_shared<SummaryModel>();
  try {
    const Json j = Json::parse(jsonContent);
    if (j.is_null()) return false;
    const std::string why = Unusable(j);
    if (!why.empty()) {
      engine::Log::Error(why);
      return false;
    }
    *model = j.get<SummaryModel>();
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
    return false;
  }
  InstalledSummary::Set(std::move(model));
  SetIsLoadFinish(true);
  return true;
}

// The name is taken by value because the coroutine frame must own it across the wait.
engine::Routine SummaryModel::Load(std::string mainAppName) {
  // One snapshot decides the address, the storage key and the flags, so a settings change during
  // the request cannot store an answer under the other language's key.
  const LoadSettings setting = Settings();
  const bool chinese = IsChinese(setting);
  const std::string key = chinese ? "summaryJson_zh" : "summaryJson_en";
  const std::string url = BuildUrl(setting, mainAppName);
  engine::PreferenceStore& store = engine::PreferenceStore::Instance();

  std::string text;
  if (!url.empty() && setting.IsUsingServer && engine::Reachability::IsReachable()) {
    engine::Log::Info("REQUEST: " + url);
    engine::WebRequestOptions options;
    options.url = url;
    options.timeoutSeconds = kRequestTimeoutSeconds;
    options.maxBodyBytes = kMaxSummaryBytes;
    auto request = std::make_shared<engine::WebRequest>(std::move(options));
    request->Send();
    co_await engine::WaitFor(request);
    if (request->HasError()) {
      engine::Log::Error(request->Error() + " url:" + url);
    } else {
      text = std::string(request->Text());
    }
    // Only an answer that reads is stored, so a bad one never replaces the good copy.
    if (HandleJson(text)) {
      // The raw text is stored, not a rewritten record, so members the model ignores are kept too.
      // This happens even with the hot-fix flag off.
      store.SetString(key, text);
      co_return;
    }
    engine::Log::Warning("->" + url + "\n<-" + text + "\n从网络下载数据失败，接下来尝试[" + key +
                         "] PlayPrefs数据");
  } else {
    engine::Log::Warning("尝试 [" + key + "] PlayPrefs数据");
  }

  text = store.GetString(key);
  // With the flag off, the stored text is still fetched and appears in the next warning, but it is
  // not parsed or installed.
  if (setting.IsNeedHotFix && HandleJson(text)) co_return;

  engine::Log::Warning("<-" + text +
                       "\n从PlayPrefs读取失败，接下来尝试 [summaryJson] 读取PlayPrefs");
  text = store.GetString(kOlderStorageKey);
  if (setting.IsNeedHotFix && HandleJson(text)) co_return;

  const std::string shipped = chinese ? "summary_zh.json" : "summary_en.json";
  engine::Log::Warning("<-" + text + "\n从PlayPrefs读取失败，接下来尝试本地StreamingAssets -> " +
                       shipped);
  // From here on the flag no longer matters: the file for the language is tried first, then the
  // common one.
  text = QZUtils::ReadStreamingAssetsFileAllText(shipped);
  if (HandleJson(text)) co_return;

  engine::Log::Warning("<-" + text +
                       "\n从StreamingAssets读取失败，接下来尝试本地StreamingAssets [summary.json]");
  text = QZUtils::ReadStreamingAssetsFileAllText("summary.json");
  if (HandleJson(text)) co_return;

  engine::Log::Error("No Summary GameInfo!");
  // Raised although nothing was installed, so that code waiting for the load can go on;
  // InstalledSummary::Get may still return null then.
  SetIsLoadFinish(true);
}

}  // namespace mossbay
