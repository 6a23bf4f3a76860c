/*
 * Assigns the device's test group and reads position lists from text assets. The group is resolved
 * on first use, from the old-user check, the stored value or the device identifier, in that order,
 * and is then held in shared state and written to preferences when newly assigned.
 * SetInstallABConfVersion has to run before the first IsOldUser call, because that answer is
 * cached for as long as the state lives. The AbTest methods use the same state and identifier
 * digits but act only while their switch is on.
 */
#include "src/services/analytics/wren_cs_utils.h"

#include <charconv>
#include <cstdint>
#include <memory>

#include "engine/core/asset.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/storage/preference_store.h"
#include "src/bridge/platform/qz_utils_device.h"
#include "src/content/bundles/resources_manager.h"
#include "src/foundation/crypt/crypt_utils.h"

namespace mossbay {

namespace {

// NoneType in either group field means not worked out yet, which is what triggers the lookups
// below.
struct AbState {
  WrenCSUtils::ABConfVersionType abType = WrenCSUtils::ABConfVersionType::NoneType;
  WrenCSUtils::ABConfVersionType oldUser = WrenCSUtils::ABConfVersionType::NoneType;
  bool abTestOpen = false;
  std::string confVersion;
  std::string abTypeText;
};

AbState& S() {
  return engine::StaticReset::Hold([] { return AbState{}; });
}

engine::PreferenceStore& Prefs() {
  return engine::PreferenceStore::Instance();
}

std::string GroupLine(WrenCSUtils::ABConfVersionType type) {
  return std::string("<color=yellow>当前项目的AB测试版本为：</color><color=#69d7f7>") +
         WrenCSUtils::Name(type) + "</color>";
}

void StoreGroup(WrenCSUtils::ABConfVersionType type) {
  Prefs().SetInt(WrenCSUtils::SAVE_ABCONFVERSION_KEY, static_cast<int>(type));
  Prefs().Save();
}

// The last six characters as a hexadecimal number; none when shorter or not hexadecimal.
std::optional<std::uint32_t> LastSixHex(std::string_view id) {
  if (id.size() < 6) return std::nullopt;
  const std::string_view tail = id.substr(id.size() - 6);
  // Six hexadecimal digits reach at most 16777215, so the value cannot overflow. Parsing must use
  // up all six characters, so "12x456" is refused.
  std::uint32_t value = 0;
  auto [end, ec] = std::from_chars(tail.data(), tail.data() + tail.size(), value, 16);
  if (ec != std::errc() || end != tail.data() + tail.size()) return std::nullopt;
  return value;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() &&
         (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
    s.remove_prefix(1);
  while (!s.empty() &&
         (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

std::optional<float> ParseFloat(std::string_view s) {
  s = Trim(s);
  // from_chars does not take a leading plus sign, so it is dropped first.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  float value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The end check refuses trailing text, so "1.5m" is no number.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

}  // namespace

const char* WrenCSUtils::Name(ABConfVersionType type) {
  switch (type) {
    case ABConfVersionType::AType:
      return "AType";
    case ABConfVersionType::BType:
      return "BType";
    case ABConfVersionType::OldUserType:
      return "OldUserType";
    case ABConfVersionType::NoneType:
      return "NoneType";
  }
  return "NoneType";
}

WrenCSUtils::ABConfVersionType& WrenCSUtils::sABType() {
  return S().abType;
}

WrenCSUtils::ABConfVersionType WrenCSUtils::GroupOfDeviceId(std::string_view deviceId) {
  std::uint32_t number = 0;
  if (std::optional<std::uint32_t> hex = LastSixHex(deviceId)) {
    number = *hex;
  } else {
    number = CryptUtils::CRC32(deviceId);
  }
  // An identifier ending in "00000a" is 10, remainder 0, group A; one ending in "00000f" is 15,
  // remainder 5, group B.
  return number % 10 < 5 ? ABConfVersionType::AType : ABConfVersionType::BType;
}

// The install mark is kept under the version text itself, so a mark left by another version does
// not count and an updated device is old. The cached field borrows the group enumeration:
// OldUserType for old, BType for new.
bool WrenCSUtils::IsOldUser() {
  AbState& s = S();
  if (s.oldUser == ABConfVersionType::NoneType) {
    const bool old = Prefs().GetInt(engine::Application::Version(), 0) == 0;
    s.oldUser = old ? ABConfVersionType::OldUserType : ABConfVersionType::BType;
  }
  return s.oldUser == ABConfVersionType::OldUserType;
}

void WrenCSUtils::InitABConfVersion() {
  AbState& s = S();
  // An assigned group is kept, so repeated calls cost nothing and do not override a forced group.
  if (s.abType != ABConfVersionType::NoneType) return;
  if (IsOldUser()) {
    // The old-user check comes before the stored value is read, so group A replaces whatever was
    // stored earlier.
    s.abType = ABConfVersionType::AType;
    StoreGroup(s.abType);
    engine::Log::Info("<color=red>当前用户为老用户，将直接分配到A组</color>");
  } else {
    const int stored = Prefs().GetInt(SAVE_ABCONFVERSION_KEY, -1);
    // -1 is the default passed to the lookup and lies outside the enumeration, so it marks a
    // device without a stored group. The identifier decides only in that case.
    if (stored == -1) {
      s.abType = GroupOfDeviceId(QZUtils::GetDeviceUID().value_or(""));
      engine::Log::Info(GroupLine(s.abType));
      StoreGroup(s.abType);
      return;
    }
    // A stored value outside the enumeration is taken as unassigned data: group A.
    s.abType = stored >= 0 && stored <= 3 ? static_cast<ABConfVersionType>(stored)
                                          : ABConfVersionType::AType;
  }
  engine::Log::Info(GroupLine(s.abType));
}

// Called for its effect as well: it makes sure a group has been assigned, and logs an error if
// there is still none.
WrenCSUtils::ABConfVersionType WrenCSUtils::GetCurrentABType() {
  InitABConfVersion();
  if (S().abType == ABConfVersionType::NoneType) {
    engine::Log::Error("AB测试数据初始化失败，请检查 WrenCSUtils.InitABConfVersion，查找原因");
  }
  return ABConfVersionType::AType;
}

std::string WrenCSUtils::GetABConfVersionEndNumString() {
  // Only the assignment matters here; the returned group is dropped, and the digit depends on the
  // old-user check alone.
  GetCurrentABType();
  const std::string digit = IsOldUser() ? "2" : "0";
  engine::Log::Info(digit);
  return digit;
}

void WrenCSUtils::SetInstallABConfVersion() {
  Prefs().SetInt(engine::Application::Version(), 1);
  Prefs().Save();
}

int WrenCSUtils::GetInstallABConfVersion() {
  return Prefs().GetInt(engine::Application::Version(), 0);
}

void WrenCSUtils::SetIsTestOldUser(bool value) {
  if (!engine::Application::IsDebugBuild()) return;
  Prefs().SetInt("IsTestOldUser", value ? 1 : 0);
  Prefs().Save();
}

void WrenCSUtils::ChangeDeviceABConfVersion(int type) {
  if (!engine::Application::IsDebugBuild()) return;
  // Keeps the cast below inside the enumeration, whose values run from 0 to 3.
  if (type < 0 || type > 3) return;
  InitABConfVersion();
  S().abType = static_cast<ABConfVersionType>(type);
  StoreGroup(S().abType);
  const std::string name = Name(S().abType);
  engine::Log::Warning(
      "<color=yellow>当前项目的AB测试版本被强制修改了，请注意是否为测试操作：</"
      "color>\n<color=#69d7f7>" +
      name + "</color>");
  QZUtils::ShowMessageBox("当前项目的AB测试被强制修改为了：\n" + name + "\n重启生效");
}

// A bad piece is logged and skipped, and reading goes on with the next one. "1,2,3!4,5!6,7,8!"
// gives (1,2,3) and (6,7,8), because "4,5" has no third number.
std::vector<glm::vec3> WrenCSUtils::ParsePositionList(std::string_view text) {
  std::vector<glm::vec3> out;
  while (!text.empty()) {
    const std::size_t bang = text.find('!');
    const std::string_view piece = text.substr(0, bang);
    // Without a further "!" the rest becomes empty, which ends the loop after this piece; a last
    // group without its "!" is still read.
    text = bang == std::string_view::npos ? std::string_view() : text.substr(bang + 1);
    // Blank pieces, such as a line break after the last "!", are passed over without an error.
    if (Trim(piece).empty()) continue;
    float xyz[3] = {0, 0, 0};
    std::string_view rest = piece;
    bool ok = true;
    for (int i = 0; i < 3; ++i) {
      const std::size_t comma = rest.find(',');
      std::optional<float> v = ParseFloat(rest.substr(0, comma));
      if (!v) {
        ok = false;
        break;
      }
      xyz[i] = *v;
      // After the last comma the rest is empty, so a missing number fails to parse on the next
      // round. Anything after a third comma is not looked at.
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    if (!ok) {
      engine::Log::Error("Not a position: " + std::string(piece));
      continue;
    }
    out.emplace_back(xyz[0], xyz[1], xyz[2]);
  }
  return out;
}

std::vector<glm::vec3> WrenCSUtils::GetPositionListByPath(const std::string& path) {
  auto asset = std::dynamic_pointer_cast<engine::TextAsset>(
      ResourcesManager::Load(std::type_index(typeid(engine::TextAsset)), path, false));
  if (!asset) {
    engine::Log::Error("No position list at " + path);
    return {};
  }
  return ParsePositionList(asset->text());
}

// Positions count from 0 over the groups that could be read, so a skipped group moves the later
// ones down by one.
glm::vec3 WrenCSUtils::GetPositionWithTextFile(const std::string& path, int posNum) {
  const std::vector<glm::vec3> list = GetPositionListByPath(path);
  if (posNum < 0 || static_cast<std::size_t>(posNum) >= list.size()) {
    engine::Log::Error("No position " + std::to_string(posNum) + " in " + path);
    return glm::vec3(0);
  }
  return list[static_cast<std::size_t>(posNum)];
}

bool& AbTest::IsOpenABTest() {
  return S().abTestOpen;
}
std::string& AbTest::confVersion() {
  return S().confVersion;
}
std::string& AbTest::ABTYPE() {
  return S().abTypeText;
}

void AbTest::InstallInit() {
  if (!IsOpenABTest()) return;
  Prefs().SetInt(ABTESTSIGN, 1);
}

// Without the mark from InstallInit the device gets "c". Otherwise the parity of the identifier's
// number decides: an ending of "00000f" is 15, odd, so "a" with "1440".
void AbTest::LoginInit() {
  if (!IsOpenABTest()) return;
  AbState& s = S();
  if (Prefs().GetInt(ABTESTSIGN, 0) != 0) {
    const std::string id = QZUtils::GetDeviceUID().value_or("");
    // The digest stands in when the identifier does not end in six hexadecimal digits, so such
    // devices get a stable group too.
    const std::uint32_t n = LastSixHex(id).value_or(CryptUtils::CRC32(id));
    const bool odd = n % 2 == 1;
    s.abTypeText = odd ? "a" : "b";
    s.confVersion = odd ? "1440" : "1441";
  } else {
    s.abTypeText = "c";
    s.confVersion = "1402";
  }
}

}  // namespace mossbay
