// The analytics event envelope and its sign. The envelope is one JSON object written without
// spaces: app, client, uid, ver, confVersion, fbid and an events array holding one event
// (action, level, time, v1..vN). It is written by the JSON library, so no value from a
// script, the device or a server can change its structure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mossbay::analytics {

struct EnvelopeFields {
  std::string appId;
  std::string uid;
  std::string version;      // the app's version text
  std::string confVersion;  // see ConfigurationVersion
  int level = 0;
  std::int64_t unixSeconds = 0;
  std::string action;
  std::vector<std::string> values;  // v1, v2, ... in order
};

std::string BuildEnvelope(const EnvelopeFields& fields);

// The version without its dots; shorter than 4 characters: padded with "0" to 3 and then
// `abDigit` appended. 1.2.3 with "0" gives 1230, 1.2 gives 1200, 10.2.15 gives 10215.
std::string ConfigurationVersion(std::string_view version, std::string_view abDigit);

// Lower-case hexadecimal MD5 of the UTF-8 body followed by the key.
std::string SignOf(std::string_view body, std::string_view key);

// Unix seconds of Unix milliseconds, rounded to the nearest second, halves to even.
std::int64_t RoundedUnixSeconds(std::int64_t unixMillis);

// Runs of consecutive values, each as its first value in upper-case hexadecimal, followed by
// "-" and the run length (hexadecimal) when longer than one; "|" between runs.
// {1, 2, 3, 5, 10, 11, 12} gives "1-3|5|A-3".
std::string TextureFormatRuns(std::vector<int> formats);

// A number's parameter text: whole values in decimal, others in the shortest form that reads
// back to the same value.
std::string NumberText(double value);

}  // namespace mossbay::analytics
