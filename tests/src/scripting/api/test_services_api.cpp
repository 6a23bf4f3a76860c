/*
 * Exercises the analytics, clock and promotion bindings from Lua and checks what arrives on the
 * C++ side. With the network set to unreachable, tracked events can be read from the queue of
 * unsent ones and parsed as JSON. Preferences live in a temporary database, and the clock is set
 * by hand so that the date has a known answer.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/net/reachability.h"
#include "engine/storage/preference_store.h"
#include "src/services/analytics/analytics_types.h"
#include "src/services/analytics/qv_broken_network_log.h"
#include "src/services/analytics/wren_cs_utils.h"
#include "src/services/promotion/promote_manager.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/src/scripting/api/script_fixture.h"

namespace scriptapitest {
namespace {

class ServicesApiTest : public ScriptTest {
 public:
  void SetUp() override {
    ScriptTest::SetUp();
    // The store is one shared instance, so it is reset and reopened on a fresh file to keep values
    // from other tests out.
    engine::PreferenceStore::ResetForTests();
    ASSERT_TRUE(engine::PreferenceStore::Instance().Open(temp.path() / "prefs.db"));
    mossbay::RegisterAnalyticsTypes();
    mossbay::RegisterPromotionTypes();
    // Being offline makes a tracked event stay in the queue that the test reads.
    engine::Reachability::Set(engine::NetworkReach::NotReachable);
  }
  void TearDown() override {
    ScriptTest::TearDown();
    // The store is reset while the temporary folder holding its file still exists; reachability is
    // process-wide too and is set back for later tests.
    engine::PreferenceStore::ResetForTests();
    engine::Reachability::Set(engine::NetworkReach::ViaLocalNetwork);
  }
  engine::testing::TempFolder temp;
};

// Script parameters reach the event as their texts; more than eight drop it.
TEST_F(ServicesApiTest, TrackTurnsParametersIntoTexts) {
  // The nil in the middle keeps its place as an empty text, so "z" arrives as v6 and not v5. The
  // second Track passes nine parameters, one over the limit.
  Run(R"(
    BrindlewickHelper.Init("app42", "k3y")
    BrindlewickHelper.Track(BrindlewickHelper.QV_EVENT_LEVELSTART, 3, 2.5, "x", true, nil, "z")
    BrindlewickHelper.Track("many", 1, 2, 3, 4, 5, 6, 7, 8, 9)
    BrindlewickHelper.Level = 4
    level = BrindlewickHelper.Level)");
  const auto& queued = mossbay::QVBrokenNetworkLog::jsonList();
  ASSERT_FALSE(queued.empty());
  // The newest entry is the level start because the nine-parameter event was dropped; had it been
  // queued, the action below would not match.
  const nlohmann::json event = nlohmann::json::parse(queued.back())["events"][0];
  EXPECT_EQ(event["action"], "levelStart");
  EXPECT_EQ(event["v1"], "3");
  EXPECT_EQ(event["v2"], "2.5");
  EXPECT_EQ(event["v4"], "True");
  EXPECT_EQ(event["v5"], "");
  EXPECT_EQ(event["v6"], "z");
  EXPECT_EQ(std::get<std::int64_t>(Global("level")), 4);
  // AppKey reads as nil even after Init, so a script cannot get the key back from the helper.
  EXPECT_EQ(std::get<bool>(Run("return BrindlewickHelper.AppKey == nil").values.at(0)), true);
}

// The test group crosses to Lua as a number and back as an enumeration value, the server time
// arrives as a table of date fields, and the promotion manager answers without any promotion data
// set up here.
TEST_F(ServicesApiTest, GroupsClockAndPromotion) {
  // One second past midnight, so a shift by a time zone would show in the stamp.
  wallClock->Set(1'750'032'001'000, 0);  // 2025-06-16 00:00:01 UTC
  Run(R"(
    WrenCSUtils.sABType = WrenCSUtils.ABConfVersionType.BType
    group = WrenCSUtils.sABType
    t = ServerClock.GetServerDateTimeNow()
    stamp = string.format("%d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.min, t.sec)
    icon = PromoteManager.Instance():GetRandomIcon()
    link = icon.link
    enabled = PromoteManager.Instance().isMoreGameEnabled)");
  EXPECT_EQ(std::get<std::int64_t>(Global("group")), 1);
  EXPECT_EQ(mossbay::WrenCSUtils::sABType(), mossbay::WrenCSUtils::ABConfVersionType::BType);
  EXPECT_EQ(std::get<std::string>(Global("stamp")), "2025-06-16 00:00:01");
  // The script reads icon.link without a nil check, so GetRandomIcon has to return an object even
  // when there is nothing to promote.
  EXPECT_EQ(std::get<std::string>(Global("link")), "");
  EXPECT_EQ(std::get<bool>(Global("enabled")), false);
  // A value outside the enumeration is refused.
  EXPECT_FALSE(lua->Run("WrenCSUtils.sABType = 9", "=bad").ok);
}

}  // namespace
}  // namespace scriptapitest
