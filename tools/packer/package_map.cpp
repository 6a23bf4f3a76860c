/*
 * Turns the text of a package map into a PackageMap and stops at the first rule the text breaks.
 * ParsePackageMap settles the game and its lower-case folder first, because ParsePackage measures
 * package names against that folder; checks that span packages, for repeats and nesting, follow
 * there. The helpers hand a bare reason back through a string, and Fail adds the prefix. The
 * result is filled along the way and its lists are appended to, so pass a fresh PackageMap and
 * ignore its contents after false.
 */
#include "tools/packer/package_map.h"

#include <limits>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/storage/checked_path.h"
#include "src/foundation/core/text_case.h"

namespace mossbay::packer {

namespace {

using Json = nlohmann::ordered_json;

// Returns false in every case, so a check can report and leave in one statement: `return
// fail(...)`. A null `error` drops the text but not the failure.
struct Fail {
  std::string* error;
  bool operator()(const std::string& why) const {
    if (error) *error = "package map: " + why;
    return false;
  }
};

// The checked join's rules, against a stand-in root: names from the map become paths.
bool CheckedName(std::string_view name, std::string* reason) {
  // Only the verdict and its reason are used; the joined path is dropped and nothing is read from
  // disk here.
  engine::CheckedPath joined = engine::CheckedJoin("/packer-root", name);
  if (joined) return true;
  *reason = joined.reason();
  return false;
}

// A missing key counts as success and leaves `out` as it was, which makes the list optional.
// Entries are appended one by one, so those ahead of a bad entry are already in `out` when this
// returns false.
bool StringList(const Json& j, const char* key, std::vector<std::string>* out, std::string* why) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  if (!it->is_array()) {
    *why = std::string("\"") + key + "\" must be a list of texts";
    return false;
  }
  for (const Json& entry : *it) {
    if (!entry.is_string()) {
      *why = std::string("\"") + key + "\" must be a list of texts";
      return false;
    }
    out->push_back(entry.get<std::string>());
  }
  return true;
}

// A missing key keeps the value `out` already has, so the defaults come from MapPackage's
// initialisers: compress true, permanent false.
bool Flag(const Json& j, const char* key, bool* out, std::string* why) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  if (!it->is_boolean()) {
    *why = std::string("\"") + key + "\" must be true or false";
    return false;
  }
  *out = it->get<bool>();
  return true;
}

bool ParsePackage(const Json& j, const std::string& folder, MapPackage* out, std::string* why) {
  if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
    *why = "every package needs a \"name\"";
    return false;
  }
  out->name = j["name"].get<std::string>();
  std::string reason;
  if (!CheckedName(out->name, &reason)) {
    *why = "package \"" + out->name + "\" " + reason;
    return false;
  }
  // Lower-casing must change nothing: with the folder "game001", the name "game001/ui" passes and
  // "Game001/ui" is refused rather than converted.
  if (AsciiLower(out->name) != out->name || !out->name.starts_with(folder)) {
    *why = "package \"" + out->name + "\" must be lower case and begin with \"" + folder + "\"";
    return false;
  }
  if (!StringList(j, "assets", &out->assets, why)) return false;
  if (!Flag(j, "compress", &out->compress, why)) return false;
  if (!Flag(j, "permanent", &out->permanent, why)) return false;
  if (auto it = j.find("scenes"); it != j.end()) {
    if (!it->is_array()) {
      *why = "\"scenes\" must be a list";
      return false;
    }
    for (const Json& s : *it) {
      if (!s.is_object() || !s.contains("level") || !s["level"].is_string() ||
          !s.contains("path") || !s["path"].is_string() || s["level"].get<std::string>().empty()) {
        *why = "every scene needs a \"level\" and a \"path\"";
        return false;
      }
      out->scenes.push_back({s["level"].get<std::string>(), s["path"].get<std::string>()});
    }
  }
  return true;
}

}  // namespace

bool ParsePackageMap(std::string_view text, PackageMap* map, std::string* error) {
  Fail fail{error};
  // With exceptions turned off, malformed text yields a discarded value, which the next line tests
  // together with a root that is no object.
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");

  if (!j.contains("game") || !j["game"].is_string()) return fail("\"game\" is missing");
  map->game = j["game"].get<std::string>();
  map->folder = AsciiLower(map->game);
  std::string reason;
  // The game must be a single folder, so a slash is refused before the checked join is asked.
  // "Game001/x" therefore stops with `reason` still empty, and the message leaves out its ": "
  // part.
  if (map->game.find('/') != std::string::npos || !CheckedName(map->game, &reason)) {
    return fail("game \"" + map->game + "\" is no folder name" +
                (reason.empty() ? "" : ": " + reason));
  }
  if (!j.contains("version") || !j["version"].is_number_integer()) {
    return fail("\"version\" must be a whole number");
  }
  // The parser stores whole numbers without a minus sign as unsigned, so an integer that is not
  // unsigned was written with one: 12 is unsigned, -1 is not. A value such as 1.5 has already
  // failed the integer test above.
  const bool negative = j["version"].is_number_integer() && !j["version"].is_number_unsigned();
  // Read at 64 bits so the range test comes before the narrowing: 4294967296 is refused here,
  // whereas a direct 32-bit read would wrap it to 0.
  const std::uint64_t version = negative ? 0 : j["version"].get<std::uint64_t>();
  if (negative || version > std::numeric_limits<std::uint32_t>::max()) {
    return fail("\"version\" must be between 0 and 4294967295");
  }
  map->version = static_cast<std::uint32_t>(version);
  if (auto it = j.find("mainapp"); it != j.end()) {
    if (!it->is_string()) return fail("\"mainapp\" must be a folder");
    map->mainapp = std::filesystem::path(it->get<std::string>());
  }

  if (!j.contains("packages") || !j["packages"].is_array()) return fail("\"packages\" is missing");
  std::set<std::string> names;
  // Shared by all packages, so a level name must be unique in the whole map and not just within
  // its own package.
  std::set<std::string> levels;
  for (const Json& p : j["packages"]) {
    MapPackage package;
    std::string why;
    if (!ParsePackage(p, map->folder, &package, &why)) return fail(why);
    if (!names.insert(package.name).second) return fail("package \"" + package.name + "\" twice");
    for (const MapScene& scene : package.scenes) {
      if (!levels.insert(scene.level).second) return fail("scene \"" + scene.level + "\" twice");
    }
    map->packages.push_back(std::move(package));
  }
  // A package file cannot also be the folder of another; found here, before any output.
  for (const std::string& name : names) {
    // Tries each leading folder of the name, shortest first. For "g/a/b" it looks up "g", then
    // "g/a", and fails if either is itself a package; the full name is never tested against
    // itself.
    for (std::size_t slash = name.find('/'); slash != std::string::npos;
         slash = name.find('/', slash + 1)) {
      const std::string outer = name.substr(0, slash);
      if (names.count(outer)) {
        return fail("packages \"" + outer + "\" and \"" + name +
                    "\" nest: a package cannot hold another");
      }
    }
  }

  if (auto it = j.find("resourcePackages"); it != j.end()) {
    if (!it->is_object()) return fail("\"resourcePackages\" must be an object");
    // ordered_json keeps the keys as inserted, so the resource packages come out in the order the
    // map lists them.
    for (const auto& [name, list] : it->items()) {
      std::vector<std::string> assets;
      std::string why;
      // StringList reads a key of an object, so the bare list is wrapped in one. Its own message
      // would speak of "list", hence the text below names the resource package instead.
      Json holder = Json{{"list", list}};
      if (!StringList(holder, "list", &assets, &why)) {
        return fail("resource package \"" + name + "\" must be a list of texts");
      }
      map->resourcePackages.emplace_back(name, std::move(assets));
    }
  }
  return true;
}

}  // namespace mossbay::packer
