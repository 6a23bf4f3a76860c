#include "src/services/analytics/wren_cs_utils.h"

#include <gtest/gtest.h>

#include "tests/src/services/services_fixture.h"

namespace mossbay {
namespace {

using Group = WrenCSUtils::ABConfVersionType;

// The last six characters read as hexadecimal, modulo 10; odd identifiers still get a group,
// the same one every time.
TEST(WrenGroups, AssignmentForATableOfIds) {
  struct Case {
    const char* id;
    Group expected;
  } cases[] = {
      {"00000a", Group::AType},         // 10 -> 0
      {"00000f", Group::BType},         // 15 -> 5
      {"xyz-000009", Group::BType},     // 9
      {"abcdef-FFFFFF", Group::BType},  // 16777215 -> 5
      {"ab-123454", Group::AType},      // 0x123454 = 1193044 -> 4
  };
  for (const Case& c : cases) EXPECT_EQ(WrenCSUtils::GroupOfDeviceId(c.id), c.expected) << c.id;
  for (const char* odd : {"", "abc", "zzzzzz", "12345-", "-12345", "+1234a", "0x1234"}) {
    const Group first = WrenCSUtils::GroupOfDeviceId(odd);
    EXPECT_TRUE(first == Group::AType || first == Group::BType) << odd;
    EXPECT_EQ(WrenCSUtils::GroupOfDeviceId(odd), first) << odd;
  }
}

class WrenTest : public testing_support::ServicesTest {};

// A device updated from an earlier version is an old user: group A and digit "2", every run.
TEST_F(WrenTest, OldUserIsGroupAWithDigitTwo) {
  engine::PreferenceStore::Instance().SetInt(WrenCSUtils::SAVE_ABCONFVERSION_KEY, 1);
  EXPECT_EQ(WrenCSUtils::GetABConfVersionEndNumString(), "2");
  EXPECT_EQ(WrenCSUtils::sABType(), Group::AType);
  EXPECT_EQ(engine::PreferenceStore::Instance().GetInt(WrenCSUtils::SAVE_ABCONFVERSION_KEY), 0);
}

// A fresh install of this version keeps its device group and has the digit "0".
TEST_F(WrenTest, FreshInstallKeepsItsGroup) {
  WrenCSUtils::SetInstallABConfVersion();
  EXPECT_EQ(WrenCSUtils::GetInstallABConfVersion(), 1);
  EXPECT_EQ(WrenCSUtils::GetABConfVersionEndNumString(), "0");
  EXPECT_EQ(WrenCSUtils::GetCurrentABType(), Group::AType);  // always A
  EXPECT_EQ(WrenCSUtils::sABType(), Group::AType);           // "ad-00000a": 10 -> A
  EXPECT_EQ(engine::PreferenceStore::Instance().GetInt(WrenCSUtils::SAVE_ABCONFVERSION_KEY, -1), 0);
}

// A stored group is taken as it is on later runs.
TEST_F(WrenTest, StoredGroupIsKept) {
  WrenCSUtils::SetInstallABConfVersion();
  engine::PreferenceStore::Instance().SetInt(WrenCSUtils::SAVE_ABCONFVERSION_KEY, 1);
  WrenCSUtils::InitABConfVersion();
  EXPECT_EQ(WrenCSUtils::sABType(), Group::BType);
}

TEST(WrenPositions, TwoGroupsGiveTwoVectors) {
  const auto list = WrenCSUtils::ParsePositionList("1,2.5,-3!4, 5 ,6!");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_FLOAT_EQ(list[0].y, 2.5f);
  EXPECT_FLOAT_EQ(list[0].z, -3.f);
  EXPECT_FLOAT_EQ(list[1].y, 5.f);
  EXPECT_TRUE(WrenCSUtils::ParsePositionList("1,2!").empty());
}

}  // namespace
}  // namespace mossbay
