/*
 * Checks the facts the game asks of the device: texts, yes/no questions, free space, click
 * throttling, hashing and the first-run flag. Most tests plant an answer under an action number,
 * call the QZUtils method and compare, then use the recorded calls to see whether the device was
 * asked at all. Click tests move a fake clock instead, and the first-run test closes and reopens a
 * real preference file to act out separate launches. Cached facts, click times and stored
 * preferences outlive a single call, so the order of steps within a test matters.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <unistd.h>

#include "engine/storage/preference_store.h"
#include "src/bridge/platform/qz_utils_device.h"
#include "tests/support/bridge_fixture.h"

namespace mossbay {
namespace {

namespace fs = std::filesystem;

class DeviceFactsTest : public testing_support::BridgeTest {
 protected:
  // Counts the text questions recorded for one action number, which is the first argument of the
  // call. The count covers everything since the calls were last cleared, not just the latest
  // question.
  std::size_t StringQuestions(int action) const {
    std::size_t n = 0;
    for (const engine::JavaCall& call : Calls("android_callaction_retstring")) {
      if (call.args.at(0) == engine::JavaValue(std::int32_t{action})) ++n;
    }
    return n;
  }
};

TEST_F(DeviceFactsTest, TextFactsPassTheAnswerOrNullThrough) {
  using Fact = std::function<std::optional<std::string>()>;
  const std::pair<int, Fact> facts[] = {
      {18, [] { return QZUtils::GetThisAppVerName(); }},
      {73, [] { return QZUtils::GetAppBundleID(); }},
      {107, [] { return QZUtils::GetAnalyticsStyleDeviceType(); }},
      {106, [] { return QZUtils::GetDeviceOSFullname(); }},
      {134, [] { return QZUtils::GetLocaleCountryCode(); }},
  };
  for (const auto& [action, ask] : facts) {
    // Asking for null first and a value second also shows that a null answer is not remembered.
    device->SetAnswer(action, std::nullopt);
    EXPECT_EQ(ask(), std::nullopt) << action;
    device->SetAnswer(action, "v" + std::to_string(action));
    EXPECT_EQ(ask(), "v" + std::to_string(action));
  }
}

// Device type and store name keep their first non-null answer; nulls are asked again.
TEST_F(DeviceFactsTest, CachedFactsKeepTheirFirstNonNullAnswer) {
  using Fact = std::optional<std::string> (*)();
  const std::pair<int, Fact> facts[] = {{33, &QZUtils::GetDeviceType},
                                        {78, &QZUtils::GetPlatformStoreName}};
  for (const auto& [action, ask] : facts) {
    device->SetAnswer(action, std::nullopt);
    EXPECT_EQ(ask(), std::nullopt);
    device->SetAnswer(action, "first");
    EXPECT_EQ(ask(), "first");
    device->SetAnswer(action, "second");
    EXPECT_EQ(ask(), "first");
    // Three calls reach the device twice: once for the null and once for "first". The third is
    // served from the cache.
    EXPECT_EQ(StringQuestions(action), 2u) << action;
  }
}

TEST_F(DeviceFactsTest, DeviceUidFallsBackOnlyForAnEmptyAdvertisingId) {
  struct Case {
    std::optional<std::string> idfa, idfv, expected;
    std::size_t secondAsked;
  };
  // Action 105 is asked first and 112 only when that answer is empty. A null from 105 is returned
  // as it is, with no second question, so null and empty must not be merged.
  const Case cases[] = {
      {"", "android-1", "android-1", 1},
      {"ad-1", "android-1", "ad-1", 0},
      {std::nullopt, "android-1", std::nullopt, 0},
      {"", std::nullopt, std::nullopt, 1},
  };
  for (const Case& c : cases) {
    // The history has to be emptied for each row, or the count for action 112 would include
    // questions from earlier rows.
    device->ClearCalls();
    device->SetAnswer(105, c.idfa);
    device->SetAnswer(112, c.idfv);
    EXPECT_EQ(QZUtils::GetDeviceUID(), c.expected);
    EXPECT_EQ(StringQuestions(112), c.secondAsked);
  }
}

TEST_F(DeviceFactsTest, YesQuestionsAreTrueOnlyForY) {
  using Ask = std::function<bool()>;
  const std::pair<int, Ask> questions[] = {
      {64, [] { return QZUtils::IsNetworkAvailable(); }},
      {104, [] { return QZUtils::IsWifiNetworkAvailable(); }},
      {6000, [] { return QZUtils::CheckPermission("android.permission.CAMERA"); }},
  };
  for (const auto& [action, ask] : questions) {
    for (const auto& [answer, expected] : {std::pair<std::optional<std::string>, bool>{"Y", true},
                                           {"N", false},
                                           {"1", false},
                                           {std::nullopt, false}}) {
      device->SetAnswer(action, answer);
      EXPECT_EQ(ask(), expected) << action << " " << answer.value_or("(null)");
    }
  }
  const auto calls = Calls("android_callaction_retstring");
  // The permission question is the last in the table, so the last recorded call is its own; the
  // permission name travels as the second argument.
  EXPECT_EQ(calls.back().args.at(1), engine::JavaValue(std::string("android.permission.CAMERA")));
}

// The helper answers whole MiB as a 32-bit int; the bytes must not overflow or go negative.
TEST_F(DeviceFactsTest, AvailableSpaceIsWholeMiBInBytes) {
  constexpr std::int64_t kMiB = 1 << 20;
  // 12884901888 bytes are 12288 MiB, and multiplying back in 32 bits would overflow, so the
  // product needs 64 bits. A part of a MiB is dropped: 5 MiB + 100 gives 5 MiB, and one byte short
  // of 1 MiB gives 0. 2^60 bytes would be 2^40 MiB, more than an int holds, so the count stops at
  // INT_MAX.
  const std::pair<std::int64_t, std::int64_t> cases[] = {
      {12884901888, 12884901888},
      {5 * kMiB + 100, 5 * kMiB},
      {kMiB - 1, 0},
      {std::int64_t{1} << 60, std::int64_t{INT_MAX} * kMiB},
  };
  for (const auto& [free, expected] : cases) {
    device->SetFreeStorageBytes(free);
    EXPECT_EQ(QZUtils::CheckAvailableSpace(), expected) << free;
  }
  const auto calls = Calls(std::string(QZUtils::kCheckAvailableSpaceMethod));
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0].className, QZUtils::kDiskSpaceClass);
  EXPECT_EQ(calls[0].args, engine::JavaArgs{true});
}

TEST_F(DeviceFactsTest, AvailableSpaceWithoutAnAnswerIsZero) {
  // With no device installed, each kind of question falls back to its own empty value: 0 for
  // space, false for yes/no, null for text.
  engine::JavaBridge::InstallDevice(nullptr);
  EXPECT_EQ(QZUtils::CheckAvailableSpace(), 0);
  EXPECT_FALSE(QZUtils::IsNetworkAvailable());
  EXPECT_EQ(QZUtils::GetDeviceType(), std::nullopt);
}

TEST_F(DeviceFactsTest, CanClickMeasuresFromTheLastAllowedClick) {
  // A refused click does not restart the wait. 10.4 is refused, yet 10.6 passes because it is 0.6
  // s after the allowed 10.0; measured from 10.4 it would be only 0.2 s. The values 12.0 and 12.5
  // are exact in binary, so the boundary row tests true equality, free of rounding.
  const std::pair<double, bool> clicks[] = {{10.0, true},  {10.4, false}, {10.6, true},
                                            {11.0, false}, {11.25, true}, {12.0, true},
                                            {12.5, false}, {12.625, true}};
  for (const auto& [at, expected] : clicks) {
    realClock->Set(at);
    EXPECT_EQ(QZUtils::CanClick("play"), expected) << at;
  }
  // 12.5 is exactly 0.5 s after the allowed 12.0: still inside the window.
}

TEST_F(DeviceFactsTest, CanClickKeysAreIndependentAndTheDefaultKeyIsShared) {
  realClock->Set(3.0);
  EXPECT_TRUE(QZUtils::CanClick("a"));
  EXPECT_TRUE(QZUtils::CanClick("b"));
  EXPECT_TRUE(QZUtils::CanClick());
  // The call without a key has just used "_default_", so naming that key explicitly meets the same
  // wait.
  EXPECT_FALSE(QZUtils::CanClick("_default_"));
  // 0.25 s after the allowed click, a 0.5 s wait refuses and a 0.2 s wait passes. The wait belongs
  // to the call, not to the key, and the refusal in between leaves the stored time alone.
  realClock->Set(3.25);
  EXPECT_FALSE(QZUtils::CanClick(0.5f));
  EXPECT_TRUE(QZUtils::CanClick(0.2f));
}

TEST_F(DeviceFactsTest, Md5HashesAsciiBytesInUpperCaseHex) {
  EXPECT_EQ(QZUtils::Md5(""), "D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(QZUtils::Md5("abc"), "900150983CD24FB0D6963F7D28E17F72");
  // Each character outside ASCII becomes one question mark before hashing, not one per byte: the
  // two-byte and the three-byte character here each turn into a single "?". Different texts can
  // therefore share a hash.
  EXPECT_EQ(QZUtils::Md5("caf\xC3\xA9 \xE4\xB8\xAD"), QZUtils::Md5("caf? ?"));
}

TEST_F(DeviceFactsTest, NativeVersionYesIsStoredUnderItsKey) {
  engine::PreferenceStore& prefs = engine::PreferenceStore::Instance();
  device->SetAnswer(136, "N");
  QZUtils::SetOrvelNativeAndroidVersion();
  // A "N" writes nothing, so the key stays absent rather than holding 0.
  EXPECT_FALSE(prefs.HasKey(QZUtils::kNewOrvelAndroidNativeVersionKey));
  device->SetAnswer(136, "Y");
  QZUtils::SetOrvelNativeAndroidVersion(7);
  EXPECT_EQ(prefs.GetInt(QZUtils::kNewOrvelAndroidNativeVersionKey), 1);
  // The version number is sent as text, in the second argument.
  EXPECT_EQ(Calls("android_callaction_retstring").back().args.at(1),
            engine::JavaValue(std::string("7")));
}

// Two launches against one store file: the first session stays "first run" after Start.
TEST_F(DeviceFactsTest, FirstRunLastsTheWholeFirstSession) {
  const fs::path dir = fs::temp_directory_path() / ("platform_prefs_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "preferences.db";
  engine::PreferenceStore& prefs = engine::PreferenceStore::Instance();
  device->SetAnswer(136, "Y");

  ASSERT_TRUE(prefs.Open(file));
  EXPECT_TRUE(QZUtils::IsFirstRunAfterInstall());
  QZUtils::Start();
  // The default of 1 makes a missing key fail this check, so the 0 must really have been stored by
  // Start.
  EXPECT_EQ(prefs.GetInt(QZUtils::kFirstRunAfterInstall2Key, 1), 0);
  EXPECT_TRUE(QZUtils::IsFirstRunAfterInstall());
  EXPECT_EQ(prefs.GetInt(QZUtils::kNewOrvelAndroidNativeVersionKey), 1);
  prefs.Close();  // the first session ends without another save

  // Second launch on the same file. The 0 is still there, so Start itself had saved it. Until this
  // launch calls Start the answer is still true; only then does it turn false, so code that asks
  // before Start sees the first session's answer.
  ASSERT_TRUE(prefs.Open(file));
  EXPECT_EQ(prefs.GetInt(QZUtils::kFirstRunAfterInstall2Key, 1), 0);
  EXPECT_TRUE(QZUtils::IsFirstRunAfterInstall());
  QZUtils::Start();
  EXPECT_FALSE(QZUtils::IsFirstRunAfterInstall());
  prefs.Close();

  // Third launch: the answer is now false even before Start.
  ASSERT_TRUE(prefs.Open(file));
  EXPECT_FALSE(QZUtils::IsFirstRunAfterInstall());
  prefs.Close();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace mossbay
