/*
 * Turns a JSON device profile into a DeviceProfile, or into an error text that names the offending
 * field. A file passes through a size-bounded read, then the text parser, then a reader that hands
 * each top-level key to the function for that field. A failing step returns false straight up the
 * chain, and the outer layers put their own prefix before its message. Fields left out keep the
 * defaults of DeviceProfile, while unknown fields are errors.
 */
#include "engine/device/device_profile.h"

#include <charconv>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/device/native_callback.h"
#include "engine/storage/file_io.h"

namespace engine {
namespace {

using nlohmann::json;

// Reads one profile; the first problem found stops it and is kept in `error`.
class ProfileReader {
 public:
  // On failure `out` may already be partly filled, so the caller must drop it. Keys are visited in
  // the sorted order of nlohmann's object map, not in file order, which decides the problem
  // reported when there are several.
  bool Read(const json& root, DeviceProfile& out) {
    if (!ExpectObject(root, "profile")) return false;
    for (const auto& [key, value] : root.items()) {
      if (!ReadTopField(key, value, out)) return false;
    }
    return true;
  }

  std::string error;

 private:
  // Returns false in every case, so a check can end with `return Fail(...)` or chain it after ||.
  bool Fail(std::string text) {
    error = std::move(text);
    return false;
  }

  // Puts `where` into the message as it stands, so callers that want quotes pass them along.
  bool ExpectObject(const json& v, const std::string& where) {
    return v.is_object() || Fail(where + " must be an object");
  }

  bool Text(const json& v, const std::string& where, std::string& out) {
    // The type test must precede get, which throws on a mismatch: the try in ParseDeviceProfile
    // covers only the parse, not the reading.
    if (!v.is_string()) return Fail("\"" + where + "\" must be a string");
    out = v.get<std::string>();
    return true;
  }

  // Sets the optional only on success. An empty string still counts as a value, and null is
  // refused, so such a field stays unset only by being left out.
  bool Text(const json& v, const std::string& where, std::optional<std::string>& out) {
    std::string s;
    if (!Text(v, where, s)) return false;
    out = std::move(s);
    return true;
  }

  bool Int32(const json& v, const std::string& where, std::int32_t& out) {
    // The unsigned test runs before the signed read, where 18446744073709551615 would wrap to -1
    // and pass. 2147483648 stops here, -2147483649 at the range test below, and 3.0 fails as a
    // non-integer.
    if (!v.is_number_integer() || (v.is_number_unsigned() && v.get<std::uint64_t>() > INT32_MAX))
      return Fail("\"" + where + "\" must be a 32-bit integer");
    const std::int64_t n = v.get<std::int64_t>();
    if (n < std::numeric_limits<std::int32_t>::min() || n > INT32_MAX)
      return Fail("\"" + where + "\" must be a 32-bit integer");
    out = static_cast<std::int32_t>(n);
    return true;
  }

  bool Flag(const json& v, const std::string& where, bool& out) {
    if (!v.is_boolean()) return Fail("\"" + where + "\" must be true or false");
    out = v.get<bool>();
    return true;
  }

  bool Unknown(const std::string& where) { return Fail("unknown field \"" + where + "\""); }

  // Action codes are object keys, so they arrive as text: plain decimal 32-bit integers only.
  bool ActionKey(const std::string& key, const std::string& where, std::int32_t& out) {
    const char* end = key.data() + key.size();
    auto [ptr, ec] = std::from_chars(key.data(), end, out);
    // from_chars stops at the first character that does not fit, so "12a" parses as 12 and is
    // caught by ptr != end. A leading "+" or space is refused, a minus sign is accepted, and an
    // out-of-range number sets ec. Leading zeros pass: "07" and "7" are the same action.
    if (key.empty() || ec != std::errc() || ptr != end)
      return Fail("\"" + where + "\" has a key that is not an action code: \"" + key + "\"");
    return true;
  }

  bool ReadTopField(const std::string& key, const json& v, DeviceProfile& out) {
    if (key == "model") return Text(v, key, out.model);
    if (key == "os") return Text(v, key, out.os);
    if (key == "version_name") return Text(v, key, out.versionName);
    if (key == "version_code") return Int32(v, key, out.versionCode);
    if (key == "package_name") return Text(v, key, out.packageName);
    if (key == "receiver") return Text(v, key, out.receiver);
    if (key == "network") return ReadNetwork(v, out.network);
    if (key == "free_storage_bytes") return ReadStorage(v, out.freeStorageBytes);
    if (key == "device_ids") return ReadDeviceIds(v, out);
    if (key == "channel") return ReadChannel(v, out);
    if (key == "notch") return ReadNotch(v, out);
    if (key == "classes") return ReadClasses(v, out.classes);
    if (key == "answers") return ReadAnswers(v, out.answers);
    if (key == "callbacks") return ReadCallbacks(v, out.callbacks);
    if (key == "cameras") return ReadCameras(v, out.cameras);
    if (key == "camera_authorized") return Flag(v, key, out.cameraAuthorized);
    return Unknown(key);
  }

  bool ReadCameras(const json& v, std::vector<CameraDeviceInfo>& out) {
    if (!v.is_array()) return Fail("\"cameras\" must be an array");
    if (v.size() > kMaxProfileCameras) return Fail("\"cameras\" holds too many cameras");
    // A given list replaces the default cameras instead of adding to them, so an empty array
    // describes a device without any.
    out.clear();
    for (std::size_t i = 0; i < v.size(); ++i) {
      const std::string at = "cameras[" + std::to_string(i) + "]";
      if (!ExpectObject(v[i], at)) return false;
      // Starts from the defaults for each element, so nothing carries over from the camera before.
      CameraDeviceInfo cam;
      for (const auto& [key, item] : v[i].items()) {
        const std::string where = at + "." + key;
        bool ok = true;
        if (key == "name") {
          ok = Text(item, where, cam.name);
        } else if (key == "front_facing") {
          ok = Flag(item, where, cam.frontFacing);
        } else if (key == "width" || key == "height") {
          std::int32_t& side = key == "width" ? cam.width : cam.height;
          ok = Int32(item, where, side);
          // Zero must not get through: a feed's painting takes the frame number modulo the texture
          // height.
          if (ok && (side < 1 || side > 4096)) return Fail("\"" + where + "\" must be 1 to 4096");
        } else if (key == "rotation") {
          ok = Int32(item, where, cam.rotation);
          if (ok && cam.rotation % 90 != 0)
            return Fail("\"" + where + "\" must be 0, 90, 180 or 270");
          // Folds any multiple of 90 into 0 to 270: -90 becomes (-90 + 360) % 360 = 270, and 450
          // becomes 90. The inner % keeps the sign in C++, hence the added 360.
          cam.rotation = ((cam.rotation % 360) + 360) % 360;
        } else {
          return Unknown(where);
        }
        // The helper that failed has already set the error text.
        if (!ok) return false;
      }
      out.push_back(std::move(cam));
    }
    return true;
  }

  bool ReadNetwork(const json& v, NetworkState& out) {
    std::string name;
    if (!Text(v, "network", name)) return false;
    // Compares with the names from NetworkStateName, so reading and printing share one spelling. A
    // new state has to be added to this list before a profile can use it.
    for (NetworkState s : {NetworkState::None, NetworkState::Cellular, NetworkState::Wifi}) {
      if (name == NetworkStateName(s)) {
        out = s;
        return true;
      }
    }
    return Fail("\"network\" must be \"wifi\", \"cellular\" or \"none\"");
  }

  bool ReadStorage(const json& v, std::int64_t& out) {
    // Unsigned values past the signed range would wrap; refuse them with the negatives.
    if (!v.is_number_integer() || (v.is_number_unsigned() && v.get<std::uint64_t>() > INT64_MAX) ||
        v.get<std::int64_t>() < 0)
      return Fail("\"free_storage_bytes\" must be a non-negative 64-bit integer");
    out = v.get<std::int64_t>();
    return true;
  }

  bool ReadDeviceIds(const json& v, DeviceProfile& out) {
    if (!ExpectObject(v, "\"device_ids\"")) return false;
    for (const auto& [key, item] : v.items()) {
      const std::string where = "device_ids." + key;
      if (key == "advertising_id") {
        if (!Text(item, where, out.advertisingId)) return false;
      } else if (key == "android_id") {
        if (!Text(item, where, out.androidId)) return false;
      } else {
        return Unknown(where);
      }
    }
    return true;
  }

  bool ReadChannel(const json& v, DeviceProfile& out) {
    if (!ExpectObject(v, "\"channel\"")) return false;
    for (const auto& [key, item] : v.items()) {
      const std::string where = "channel." + key;
      if (key == "name") {
        if (!Text(item, where, out.channelName)) return false;
      } else if (key == "language") {
        if (!Text(item, where, out.channelLanguage)) return false;
      } else {
        return Unknown(where);
      }
    }
    return true;
  }

  // The two fields are not checked against each other: a size may come with has_notch false.
  bool ReadNotch(const json& v, DeviceProfile& out) {
    if (!ExpectObject(v, "\"notch\"")) return false;
    for (const auto& [key, item] : v.items()) {
      const std::string where = "notch." + key;
      if (key == "has_notch") {
        if (!Flag(item, where, out.hasNotch)) return false;
      } else if (key == "size") {
        if (!Int32(item, where, out.notchSize)) return false;
        if (out.notchSize < 0) return Fail("\"notch.size\" must not be negative");
      } else {
        return Unknown(where);
      }
    }
    return true;
  }

  bool ReadClasses(const json& v, DeviceClassNames& out) {
    if (!ExpectObject(v, "\"classes\"")) return false;
    for (const auto& [key, item] : v.items()) {
      const std::string where = "classes." + key;
      // Picks the target member by key, so one text read and one empty check serve all four names.
      // Null marks an unknown key. Equal names are accepted, as FindDeviceMethod searches every
      // role that bears the name.
      std::string* field = key == "bridge"       ? &out.bridge
                           : key == "channel"    ? &out.channel
                           : key == "ads"        ? &out.ads
                           : key == "disk_space" ? &out.diskSpace
                                                 : nullptr;
      if (!field) return Unknown(where);
      if (!Text(item, where, *field)) return false;
      // With an empty name, a method lookup with an empty class name would find this role.
      if (field->empty()) return Fail("\"" + where + "\" must not be empty");
    }
    return true;
  }

  bool ReadAnswers(const json& v, std::map<std::int32_t, std::optional<std::string>>& out) {
    if (!ExpectObject(v, "\"answers\"")) return false;
    if (v.size() > kMaxProfileAnswers) return Fail("\"answers\" has too many entries");
    for (const auto& [key, item] : v.items()) {
      std::int32_t action = 0;
      if (!ActionKey(key, "answers", action)) return false;
      if (item.is_null()) {
        // A null answer still makes a map entry, holding no string, which keeps it distinct from
        // an action that is not listed.
        out[action] = std::nullopt;
      } else if (!Text(item, "answers." + key, out[action])) {
        return false;
      }
    }
    return true;
  }

  bool ReadCallbacks(const json& v, std::map<std::int32_t, std::vector<CallbackAnswer>>& out) {
    if (!ExpectObject(v, "\"callbacks\"")) return false;
    if (v.size() > kMaxProfileCallbackActions) return Fail("\"callbacks\" has too many actions");
    for (const auto& [key, list] : v.items()) {
      std::int32_t action = 0;
      if (!ActionKey(key, "callbacks", action)) return false;
      const std::string where = "callbacks." + key;
      if (!list.is_array()) return Fail("\"" + where + "\" must be a list");
      if (list.size() > kMaxCallbacksPerAction) return Fail("\"" + where + "\" is too long");
      // Creates the entry even for an empty list, so the action is then present with no callbacks.
      // Keys that spell the same number, such as "07" and "7", append to one list.
      std::vector<CallbackAnswer>& answers = out[action];
      for (std::size_t i = 0; i < list.size(); ++i) {
        CallbackAnswer answer;
        // The index goes into the path, so a bad tag in the second entry for action 7 is reported
        // as "callbacks.7[1].tag".
        if (!ReadCallback(list[i], where + "[" + std::to_string(i) + "]", answer)) return false;
        answers.push_back(std::move(answer));
      }
    }
    return true;
  }

  bool ReadCallback(const json& v, const std::string& where, CallbackAnswer& out) {
    if (!ExpectObject(v, "\"" + where + "\"")) return false;
    for (const auto& [key, item] : v.items()) {
      const std::string field = where + "." + key;
      std::int32_t n = 0;
      if (key == "tag") {
        if (!Int32(item, field, n)) return false;
        out.tag = n;
      } else if (key == "action") {
        if (!Int32(item, field, n)) return false;
        out.action = n;
      } else if (key == "value") {
        if (!Text(item, field, out.value)) return false;
        // Checked while loading, so a value holding the separator is reported with its field path.
        if (!IsCallbackFieldValid(out.value))
          return Fail("\"" + field + "\" must not contain \"" + std::string(kCallbackSeparator) +
                      "\"");
      } else {
        return Unknown(field);
      }
    }
    return true;
  }
};

}  // namespace

// ReadNetwork matches profile text against these names, so changing one changes what a profile may
// say. A value without a case falls through to "none".
const char* NetworkStateName(NetworkState state) {
  switch (state) {
    case NetworkState::None:
      return "none";
    case NetworkState::Cellular:
      return "cellular";
    case NetworkState::Wifi:
      return "wifi";
  }
  return "none";
}

ProfileResult ParseDeviceProfile(std::string_view text) {
  ProfileResult result;
  // Tested before parsing, so oversized text costs no parse. Text handed in directly has not been
  // through the bounded file read.
  if (text.size() > kMaxProfileBytes) {
    result.error = "device profile is larger than " + std::to_string(kMaxProfileBytes) + " bytes";
    return result;
  }
  json root;
  try {
    root = json::parse(text);
  } catch (const json::exception& e) {
    result.error = std::string("device profile is not valid JSON: ") + e.what();
    return result;
  }
  ProfileReader reader;
  // Filled as a local and moved into the result only after the whole read succeeds, so a failure
  // hands out no half-read profile.
  DeviceProfile profile;
  if (!reader.Read(root, profile)) {
    result.error = "device profile: " + reader.error;
    return result;
  }
  result.profile = std::move(profile);
  return result;
}

ProfileResult ReadDeviceProfile(const std::filesystem::path& path) {
  ProfileResult result;
  ReadFileResult file = ReadFileBounded(path, kMaxProfileBytes);
  // Handled before the general failure so that the message can state the limit.
  if (file.error == ReadFileError::TooLarge) {
    result.error = "device profile " + path.string() + " is larger than " +
                   std::to_string(kMaxProfileBytes) + " bytes";
    return result;
  }
  if (!file.ok()) {
    result.error = "cannot read device profile " + path.string() +
                   (file.detail.empty() ? "" : ": " + file.detail);
    return result;
  }
  result = ParseDeviceProfile(file.bytes);
  // Prefixes add up from the outside in: an unknown key "foo" in p.json gives p.json: device
  // profile: unknown field "foo".
  if (!result.ok()) result.error = path.string() + ": " + result.error;
  return result;
}

}  // namespace engine
