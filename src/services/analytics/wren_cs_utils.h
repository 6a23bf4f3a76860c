// A/B test groups: the device is put into a group once and keeps it in the preference store;
// devices that did not install the current app version fresh are old users (always group A,
// configuration digit "2"). AbTest is the older variant, switched off. Main thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

namespace mossbay {

class WrenCSUtils {
 public:
  enum class ABConfVersionType { AType = 0, BType = 1, OldUserType = 2, NoneType = 3 };

  static constexpr std::string_view SAVE_ABCONFVERSION_KEY = "WrenParty_ABConfVersion";
  static constexpr std::string_view ABCONFVERSION_INSTALL_KEY = "WrenParty_InstallABConfVersion";
  static constexpr std::string_view ABCONFVERSION_INSTALL_DEFAULT_VALUE = "0000";

  // The device's group; NoneType until assigned. Scripts read and write it.
  static ABConfVersionType& sABType();

  static void InitABConfVersion();
  static bool IsOldUser();
  // Always AType; the assigned group is sABType.
  static ABConfVersionType GetCurrentABType();
  // "2" for an old user, else "0".
  static std::string GetABConfVersionEndNumString();
  // Marks the current app version as installed fresh (saved).
  static void SetInstallABConfVersion();
  static int GetInstallABConfVersion();
  // Test aids: debug builds only.
  static void SetIsTestOldUser(bool value);
  static void ChangeDeviceABConfVersion(int type);

  // The group of a device identifier: the last six characters read as hexadecimal, modulo 10,
  // 0-4 A and 5-9 B. Identifiers too short or not hexadecimal fall into a group by a digest
  // of the whole text, so they still land in the same group on every run.
  static ABConfVersionType GroupOfDeviceId(std::string_view deviceId);

  // Position lists in text assets: groups "x,y,z" ended by "!".
  static std::vector<glm::vec3> GetPositionListByPath(const std::string& path);
  // Element `posNum` of that list; the zero vector (logged) when there is none.
  static glm::vec3 GetPositionWithTextFile(const std::string& path, int posNum);
  // The same reading of a text.
  static std::vector<glm::vec3> ParsePositionList(std::string_view text);

  static const char* Name(ABConfVersionType type);

 private:
  WrenCSUtils() = delete;
};

class AbTest {
 public:
  static constexpr std::string_view ABTESTSIGN = "A_BTEST1.4.4";
  static bool& IsOpenABTest();
  static std::string& confVersion();
  static std::string& ABTYPE();
  static void InstallInit();
  static void LoginInit();

 private:
  AbTest() = delete;
};

}  // namespace mossbay
