// The bridge's static calls reach the installed device in the forms the system uses; a call
// that finds no class or method answers null with one warning naming both.
#include <gtest/gtest.h>

#include "device_fixture.h"

namespace engine {
namespace {

using std::string_literals::operator""s;

class JavaBridgeTest : public DeviceFixture {};

TEST_F(JavaBridgeTest, SystemCallFormsReachTheDevice) {
  // The integer argument picks the answer: 126 is asked through the bridge class and 1402 through
  // the channel class, both from the same table.
  DeviceProfile profile;
  profile.answers[126] = "googleplay";
  profile.answers[1402] = "english";
  profile.freeStorageBytes = std::int64_t{5} * 1024 * 1024 * 1024 + 123;
  Install(profile);

  EXPECT_EQ(JavaBridge::CallStaticString(kBridge, "android_callaction_retstring", {126, ""s}),
            "googleplay");
  EXPECT_EQ(
      JavaBridge::CallStaticString(kChannel, "android_call_action_return_string", {1402, ""s}),
      "english");
  EXPECT_TRUE(JavaBridge::CallStatic(kBridge, "android_callaction_void", {12, "1,0,0"s}));
  EXPECT_TRUE(JavaBridge::CallStatic(kBridge, "android_callaction_void_callback", {3, 1, "t|m"s}));
  EXPECT_TRUE(JavaBridge::CallStatic(kAds, "android_call_action_void", {2100, "tag"s}));
  // The 123 spare bytes are dropped, since the answer is in whole MiB: 5 GiB is 5 * 1024.
  EXPECT_EQ(JavaBridge::CallStaticInt(kDisk, "CheckAvailableSpace", {true}), 5 * 1024);
  // No warning means that every class, method and argument form above was found.
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(JavaBridgeTest, NullStringAnswerIsNotAFailure) {
  auto device = Install();
  // No answer is set for 999, so the method is found and returns null. Callers see the same empty
  // result as for a failed look-up; only the missing warning and the found flag tell them apart.
  EXPECT_EQ(JavaBridge::CallStaticString(kBridge, "android_callaction_retstring", {999, ""s}),
            std::nullopt);
  EXPECT_TRUE(Warnings().empty());
  ASSERT_EQ(device->Calls().size(), 1u);
  EXPECT_TRUE(device->Calls()[0].found);
}

// The returns field selects which bridge call is made, and so which return type is looked up.
struct FailedCall {
  const char* name;
  std::string className;
  std::string method;
  JavaArgs args;
  JavaType returns;
};

TEST_F(JavaBridgeTest, FailedLookUpsAnswerNullWithOneWarning) {
  // A look-up has to match class, method name, argument types and return type together, and each
  // case breaks one of these. A 64-bit 18 does not match an int parameter, even though the value
  // would fit.
  const FailedCall cases[] = {
      {"unknown class",
       "qz.utils.Nope",
       "android_callaction_retstring",
       {18, ""s},
       JavaType::String},
      {"unknown method", kBridge, "android_callaction_nope", {18, ""s}, JavaType::String},
      {"method of another class",
       kChannel,
       "android_callaction_retstring",
       {18, ""s},
       JavaType::String},
      {"long where int",
       kBridge,
       "android_callaction_retstring",
       {std::int64_t{18}, ""s},
       JavaType::String},
      {"missing argument", kBridge, "android_callaction_void_callback", {3, ""s}, JavaType::Void},
      {"wrong answer kind", kBridge, "android_callaction_retstring", {18, ""s}, JavaType::Int},
  };
  for (const FailedCall& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared lines and a new device per case let the counts of one warning and one call refer to
    // this case alone.
    lines_.clear();
    auto device = Install();
    // With an answer ready for 18, an empty result can only come from the failed look-up.
    device->SetAnswer(18, "1.0");
    std::optional<JavaValue> answer;
    switch (c.returns) {
      case JavaType::String:
        answer = JavaBridge::CallStaticString(c.className, c.method, c.args);
        break;
      case JavaType::Int:
        if (auto v = JavaBridge::CallStaticInt(c.className, c.method, c.args)) answer = *v;
        break;
      default:
        // The void form has no value to store, so the check is made here and answer stays empty
        // for the comparison below.
        EXPECT_FALSE(JavaBridge::CallStatic(c.className, c.method, c.args));
        break;
    }
    EXPECT_EQ(answer, std::nullopt);
    auto warnings = Warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].text.find(c.className), std::string::npos) << warnings[0].text;
    EXPECT_NE(warnings[0].text.find(c.method), std::string::npos) << warnings[0].text;
    // Failed calls are recorded too, so a test sees what the system tried.
    ASSERT_EQ(device->Calls().size(), 1u);
    EXPECT_FALSE(device->Calls()[0].found);
  }
}

TEST_F(JavaBridgeTest, WarningCarriesTheSignature) {
  Install();
  JavaBridge::CallStaticString(kBridge, "android_callaction_retstring", {18, true});
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_NE(Warnings()[0].text.find("(IZ)Ljava/lang/String;"), std::string::npos)
      << Warnings()[0].text;
}

TEST_F(JavaBridgeTest, NoDeviceAnswersNull) {
  // The fixture installs no device by itself, so both calls run with none on the bridge and each
  // leaves its own warning.
  EXPECT_EQ(JavaBridge::CallStaticString(kBridge, "android_callaction_retstring", {18, ""s}),
            std::nullopt);
  EXPECT_FALSE(JavaBridge::CallStatic(kBridge, "android_callaction_void", {1, ""s}));
  ASSERT_EQ(Warnings().size(), 2u);
  EXPECT_NE(Warnings()[0].text.find(kBridge), std::string::npos);
  EXPECT_NE(Warnings()[0].text.find("android_callaction_retstring"), std::string::npos);
}

// Free storage in whole MiB never wraps a 32-bit answer.
TEST_F(JavaBridgeTest, AvailableSpaceIsCapped) {
  auto device = Install();
  // Sizes round down, so one byte short of a MiB gives 0. The largest int64 is about 2^43 MiB, far
  // beyond int32, and is answered with the int32 maximum.
  const std::pair<std::int64_t, std::int32_t> cases[] = {
      {0, 0},
      {1024 * 1024 - 1, 0},
      {std::int64_t{3} * 1024 * 1024, 3},
      {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int32_t>::max()},
  };
  for (const auto& [bytes, mib] : cases) {
    // The installed device is changed in place, and the next call already sees the new size.
    device->SetFreeStorageBytes(bytes);
    EXPECT_EQ(JavaBridge::CallStaticInt(kDisk, "CheckAvailableSpace", {true}), mib) << bytes;
  }
}

}  // namespace
}  // namespace engine
