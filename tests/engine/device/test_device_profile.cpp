// Reading device profiles: every field lands where it belongs, bad input is refused with a
// reason, never a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/device/device_profile.h"

namespace engine {
namespace {

// The shipped profile is a plausible tablet on the store channel, with 64-bit free storage.
TEST(DeviceProfile, DefaultProfileLoads) {
  ProfileResult r = ReadDeviceProfile(DEFAULT_DEVICE_PROFILE);
  // An assertion that stops the test, because the profile is dereferenced on the next line and is
  // there only after a successful read.
  ASSERT_TRUE(r.ok()) << r.error;
  const DeviceProfile& p = *r.profile;
  EXPECT_EQ(p.channelName, "googleplay");
  EXPECT_EQ(p.classes.bridge, "qz.utils.DUDorivurAndroidTessel");
  EXPECT_EQ(p.receiver, "_DUDorivurTessel_");
  // More than 2^32 bytes, a size that a value cut to 32 bits could not reach.
  EXPECT_GT(p.freeStorageBytes, std::int64_t{1} << 32);
  EXPECT_EQ(p.callbacks.at(51).size(), 3u);
}

TEST(DeviceProfile, EveryFieldIsRead) {
  // The values differ from one another, so fields stored in each other's place, such as the two
  // device ids or the four class names, make a check fail.
  ProfileResult r = ParseDeviceProfile(R"({
    "model": "M", "os": "O", "version_name": "2.5", "version_code": 25, "package_name": "p.q",
    "device_ids": {"advertising_id": "ad", "android_id": "an"},
    "channel": {"name": "huawei", "language": "chinese"},
    "network": "cellular",
    "notch": {"has_notch": true, "size": 88},
    "free_storage_bytes": 9000000000,
    "classes": {"bridge": "a.B", "channel": "a.C", "ads": "a.D", "disk_space": "a.E"},
    "receiver": "Recv",
    "answers": {"36": "Y", "-3": "neg", "18": null},
    "callbacks": {"3": [{"tag": 7, "value": "ok", "action": 4}, {}]}
  })");
  ASSERT_TRUE(r.ok()) << r.error;
  const DeviceProfile& p = *r.profile;
  EXPECT_EQ(p.model, "M");
  EXPECT_EQ(p.os, "O");
  EXPECT_EQ(p.versionName, "2.5");
  EXPECT_EQ(p.versionCode, 25);
  EXPECT_EQ(p.packageName, "p.q");
  EXPECT_EQ(p.advertisingId, "ad");
  EXPECT_EQ(p.androidId, "an");
  EXPECT_EQ(p.channelName, "huawei");
  EXPECT_EQ(p.channelLanguage, "chinese");
  EXPECT_EQ(p.network, NetworkState::Cellular);
  EXPECT_TRUE(p.hasNotch);
  EXPECT_EQ(p.notchSize, 88);
  EXPECT_EQ(p.freeStorageBytes, 9000000000);
  EXPECT_EQ(p.classes.bridge, "a.B");
  EXPECT_EQ(p.classes.channel, "a.C");
  EXPECT_EQ(p.classes.ads, "a.D");
  EXPECT_EQ(p.classes.diskSpace, "a.E");
  EXPECT_EQ(p.receiver, "Recv");
  // Answer keys are JSON strings turned into integers, negative ones included. A null answer is
  // kept as an entry without a value, which is not the same as no entry, where at() would throw.
  EXPECT_EQ(p.answers.at(36), "Y");
  EXPECT_EQ(p.answers.at(-3), "neg");
  EXPECT_EQ(p.answers.at(18), std::nullopt);
  // An empty callback object is valid: no tag, an empty value and no action.
  std::vector<CallbackAnswer> expected = {{7, "ok", 4}, {std::nullopt, "", std::nullopt}};
  EXPECT_EQ(p.callbacks.at(3), expected);
}

TEST(DeviceProfile, EmptyProfileKeepsDefaults) {
  ProfileResult r = ParseDeviceProfile("{}");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.profile->classes.bridge, "qz.utils.DUDorivurAndroidTessel");
  EXPECT_EQ(r.profile->receiver, "_DUDorivurTessel_");
  EXPECT_EQ(r.profile->network, NetworkState::Wifi);
  // The model has no default and stays unset, whereas class names, receiver and network fall back
  // to usable values.
  EXPECT_FALSE(r.profile->model.has_value());
}

// One refused text. The check looks for errorPart anywhere in the message, so the wording around
// it may change as long as the field is still named.
struct BadProfile {
  const char* name;
  std::string text;
  const char* errorPart;  // the error names the problem
};

TEST(DeviceProfile, CamerasAreReadWithTheirFacingAndSize) {
  ProfileResult r = ParseDeviceProfile(
      R"({"cameras": [{"name": "back", "width": 320, "height": 200, "rotation": -90},
                      {"name": "selfie", "front_facing": true}],
          "camera_authorized": false})");
  ASSERT_TRUE(r.ok()) << r.error;
  // Rotation is brought into the range from 0 up, so -90 is read as 270. Fields left out take
  // defaults: facing back, 640 by 480, no rotation.
  const std::vector<CameraDeviceInfo> want = {{"back", false, 320, 200, 270},
                                              {"selfie", true, 640, 480, 0}};
  EXPECT_EQ(r.profile->cameras, want);
  EXPECT_FALSE(r.profile->cameraAuthorized);
  // Without a "cameras" field there are two default cameras; a list that is given replaces them,
  // as the exact comparison above shows.
  EXPECT_EQ(ParseDeviceProfile("{}").profile->cameras.size(), 2u);
}

TEST(DeviceProfile, BadProfilesAreRefused) {
  // Numbers sit just past a limit where there is one: 2147483648 is 2^31, one more than an int32
  // holds, and 18446744073709551615 is 2^64 - 1, too large for a signed 64-bit size. Wrong types,
  // fractions and unknown fields are refused, not converted or skipped. Nested problems are named
  // by path, so callbacks.3[1].delay is the second entry of action 3, the first being valid. A
  // callback value may not contain the separator, since it joins the parts of a posted callback.
  const BadProfile cases[] = {
      {"not json", "{\"model\": ", "not valid JSON"},
      {"empty text", "", "not valid JSON"},
      {"top level list", "[]", "must be an object"},
      {"model number", R"({"model": 5})", "\"model\" must be a string"},
      {"version code text", R"({"version_code": "7"})", "version_code"},
      {"version code float", R"({"version_code": 7.5})", "version_code"},
      {"version code past int32", R"({"version_code": 2147483648})", "version_code"},
      {"storage negative", R"({"free_storage_bytes": -1})", "free_storage_bytes"},
      {"storage past int64", R"({"free_storage_bytes": 18446744073709551615})",
       "free_storage_bytes"},
      {"network unknown", R"({"network": "5g"})", "network"},
      {"notch not object", R"({"notch": true})", "notch"},
      {"notch flag text", R"({"notch": {"has_notch": "yes"}})", "notch.has_notch"},
      {"notch size negative", R"({"notch": {"size": -4}})", "notch.size"},
      {"ids unknown", R"({"device_ids": {"imei": "1"}})", "device_ids.imei"},
      {"unknown field", R"({"modle": "x"})", "unknown field \"modle\""},
      {"class empty", R"({"classes": {"bridge": ""}})", "classes.bridge"},
      {"class unknown role", R"({"classes": {"store": "a.B"}})", "classes.store"},
      {"answer key text", R"({"answers": {"abc": "Y"}})", "\"abc\""},
      {"answer key spaced", R"({"answers": {" 18": "Y"}})", "\" 18\""},
      {"answer key past int32", R"({"answers": {"99999999999": "Y"}})", "99999999999"},
      {"answer number", R"({"answers": {"18": 1}})", "answers.18"},
      {"callbacks not list", R"({"callbacks": {"3": {"value": "Y"}}})", "callbacks.3"},
      {"callback tag text", R"({"callbacks": {"3": [{"tag": "1"}]}})", "callbacks.3[0].tag"},
      {"callback value separator", R"({"callbacks": {"3": [{"value": "a#$#b"}]}})",
       "callbacks.3[0].value"},
      {"callback unknown field", R"({"callbacks": {"3": [{}, {"delay": 1}]}})",
       "callbacks.3[1].delay"},
      {"cameras not list", R"({"cameras": {"name": "a"}})", "cameras"},
      {"camera width zero", R"({"cameras": [{"name": "a"}, {"width": 0}]})", "cameras[1].width"},
      {"camera rotation odd", R"({"cameras": [{"rotation": 45}]})", "cameras[0].rotation"},
      {"camera unknown field", R"({"cameras": [{"zoom": 2}]})", "cameras[0].zoom"},
  };
  for (const BadProfile& c : cases) {
    // Names the case in failure output; the checks below do not stop the test, so the remaining
    // cases still run.
    SCOPED_TRACE(c.name);
    ProfileResult r = ParseDeviceProfile(c.text);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
  }
}

// Sizes are bounded before anything is built from them.
TEST(DeviceProfile, OversizedProfilesAreRefused) {
  std::string answers = R"({"answers": {)";
  // The bound is inclusive, giving kMaxProfileAnswers + 1 entries, one too many. The keys are
  // distinct, so duplicates cannot shrink the count.
  for (std::size_t i = 0; i <= kMaxProfileAnswers; ++i) {
    answers += (i ? ",\"" : "\"") + std::to_string(i) + "\": \"Y\"";
  }
  answers += "}}";
  // The list opens with one entry and the loop adds kMaxCallbacksPerAction more, again one over
  // the limit.
  std::string callbacks = R"({"callbacks": {"3": [{})";
  for (std::size_t i = 0; i < kMaxCallbacksPerAction; ++i) callbacks += ",{}";
  callbacks += "]}}";
  // The filler alone is kMaxProfileBytes long, so the JSON around it pushes the text over the
  // limit while it stays well formed.
  const std::string huge = "{\"model\": \"" + std::string(kMaxProfileBytes, 'x') + "\"}";

  EXPECT_NE(ParseDeviceProfile(answers).error.find("too many"), std::string::npos);
  EXPECT_NE(ParseDeviceProfile(callbacks).error.find("too long"), std::string::npos);
  EXPECT_NE(ParseDeviceProfile(huge).error.find("larger than"), std::string::npos);
}

TEST(DeviceProfile, FileErrorsNameThePath) {
  // The process id keeps test processes running at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("mossbay_device_profile_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto bad = dir / "bad.json";
  // The temporary stream is closed at the end of this statement, so the text is on disk before it
  // is read.
  std::ofstream(bad) << R"({"version_code": "x"})";

  ProfileResult missing = ReadDeviceProfile(dir / "missing.json");
  EXPECT_FALSE(missing.ok());
  EXPECT_NE(missing.error.find("missing.json"), std::string::npos) << missing.error;
  ProfileResult wrong = ReadDeviceProfile(bad);
  EXPECT_FALSE(wrong.ok());
  EXPECT_NE(wrong.error.find("bad.json"), std::string::npos) << wrong.error;
  // An error inside a file names both the file and the field.
  EXPECT_NE(wrong.error.find("version_code"), std::string::npos) << wrong.error;
  // The checks above are all non-stopping, so the directory is removed even when one of them
  // fails.
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
