/*
 * Pins the text that analytics events are sent as: the JSON envelope built from a set of fields,
 * its sign, and the small conversions that feed it, such as rounded seconds and version digits.
 * The sign is computed over the body text, so a changed byte or key order changes it too; hence
 * the exact string comparison. Other tests parse the envelope back, or pass it through the stored
 * queue, to show that odd values survive unchanged.
 */
#include "src/services/analytics/brindlewick_envelope.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "src/services/analytics/stored_text_queue.h"

namespace mossbay::analytics {
namespace {

// Every field has a fixed value, so the envelope can be compared literally; tests that need a
// variation change their own copy. The empty second value shows that a blank still takes its place
// as v2 instead of shifting "forest" down.
EnvelopeFields Fixed() {
  EnvelopeFields f;
  f.appId = "app42";
  f.uid = "ad-00000a";
  f.version = "1.2.3";
  f.confVersion = "1230";
  f.level = 3;
  f.unixSeconds = 1750000000;
  f.action = "levelStart";
  f.values = {"7", "", "forest"};
  return f;
}

// The envelope and its sign for fixed inputs, byte for byte.
TEST(BrindlewickEnvelope, GoldenEnvelopeAndSign) {
  const std::string body = BuildEnvelope(Fixed());
  EXPECT_EQ(
      body,
      R"({"app":"app42","client":"Android","uid":"ad-00000a","ver":"1.2.3","confVersion":1230,)"
      R"("fbid":null,"events":[{"action":"levelStart","level":3,"time":"1750000000",)"
      R"("v1":"7","v2":"","v3":"forest"}]})");
  // md5(body + "k3y"), computed independently.
  EXPECT_EQ(SignOf(body, "k3y"), "f9e1eb573f211632b4700f745ef936d9");
}

// Quotes, braces and the queue separator in values stay inside their strings.
TEST(BrindlewickEnvelope, HostileValuesCannotChangeTheStructure) {
  EnvelopeFields f = Fixed();
  // The last value is not valid UTF-8, which the JSON library rejects by default both when writing
  // and when parsing, so the builder has to cope with it before the parse below can succeed.
  f.values = {R"(a"},"x":{"y)", "+++", "}{", "\xff bad utf8"};
  f.uid = R"(u","app":"other)";
  const std::string body = BuildEnvelope(f);
  const nlohmann::json parsed = nlohmann::json::parse(body);
  EXPECT_EQ(parsed["app"], "app42");
  EXPECT_EQ(parsed["uid"], R"(u","app":"other)");
  ASSERT_EQ(parsed["events"].size(), 1u);
  EXPECT_EQ(parsed["events"][0]["v1"], R"(a"},"x":{"y)");
  EXPECT_EQ(parsed["events"][0]["v2"], "+++");
  // A queue holding it gives back exactly one item.
  const auto back = DecodeTextQueue(EncodeTextQueue({body, "second"}));
  // The body contains "+++" in v2, so splitting on that separator would give more than two items.
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0], body);
}

// The rows fit this rule: drop the dots, pad with zeros to three characters, and append the digit
// if there are exactly three. So "7" with "2" gives "700", then "7002", while "10.2.15" is already
// five long and takes no digit.
TEST(BrindlewickEnvelope, ConfigurationVersionTable) {
  struct Case {
    const char* version;
    const char* digit;
    const char* expected;
  } cases[] = {
      {"1.2.3", "0", "1230"}, {"1.2", "0", "1200"},      {"1.2.3.4", "0", "1234"},
      {"1.2.3", "2", "1232"}, {"10.2.15", "0", "10215"}, {"", "0", "0000"},
      {"7", "2", "7002"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConfigurationVersion(c.version, c.digit), c.expected) << c.version;
  }
}

// A version that is not all digits stays a string instead of breaking the envelope.
TEST(BrindlewickEnvelope, NonNumericConfigurationVersionStaysValidJson) {
  EnvelopeFields f = Fixed();
  f.confVersion = "1.x-beta";
  EXPECT_EQ(nlohmann::json::parse(BuildEnvelope(f))["confVersion"], "1.x-beta");
}

TEST(BrindlewickEnvelope, RoundedSecondsHalvesToEven) {
  EXPECT_EQ(RoundedUnixSeconds(1'000'499), 1000);
  EXPECT_EQ(RoundedUnixSeconds(1'000'500), 1000);
  EXPECT_EQ(RoundedUnixSeconds(1'001'500), 1002);
  EXPECT_EQ(RoundedUnixSeconds(1'000'501), 1001);
  // The result exceeds the signed 32-bit maximum of 2,147,483,647, so seconds need a wider type.
  EXPECT_EQ(RoundedUnixSeconds(4'102'444'800'000), 4'102'444'800);  // 2100
}

TEST(BrindlewickEnvelope, TextureFormatRunsAndNumbers) {
  // A run is written as its first number in hexadecimal, a dash and its length, so 10, 11, 12
  // becomes "A-3"; a lone number has no dash. Input order does not matter, as the next case shows.
  EXPECT_EQ(TextureFormatRuns({1, 2, 3, 5, 10, 11, 12}), "1-3|5|A-3");
  EXPECT_EQ(TextureFormatRuns({12, 10, 11}), "A-3");
  EXPECT_EQ(TextureFormatRuns({}), "");
  EXPECT_EQ(NumberText(3), "3");
  EXPECT_EQ(NumberText(12.5), "12.5");
  EXPECT_EQ(NumberText(-0.25), "-0.25");
}

// Queues stored in the older "+++" form still read, empty pieces dropped.
TEST(StoredTextQueue, ReadsBothForms) {
  struct Case {
    const char* stored;
    std::deque<std::string> expected;
  } cases[] = {
      {"", {}},
      {"+++", {}},
      {"{a}+++{b}+++", {"{a}", "{b}"}},
      {"{a}++++++{b}", {"{a}", "{b}"}},
      {R"(["{a}","x+++y"])", {"{a}", "x+++y"}},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeTextQueue(c.stored), c.expected) << c.stored;
  // An empty queue is stored as empty text rather than "[]", and the first row above reads that
  // back as no items.
  EXPECT_EQ(EncodeTextQueue({}), "");
}

}  // namespace
}  // namespace mossbay::analytics
