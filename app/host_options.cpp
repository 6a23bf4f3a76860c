/*
 * Turns the command line and a few environment values into HostOptions. ParseHostOptions walks the
 * arguments, finds each in the table built by Flags() and lets the entry's function check the
 * value and store it. These functions answer an empty string for success or the end of a sentence,
 * which the parser puts after the flag's name. FillDefaults runs last and touches only what is
 * still empty, so the command line wins over the defaults.
 */
#include "app/host_options.h"

#include <charconv>
#include <functional>
#include <system_error>
#include <vector>

namespace mossbay::host {
namespace fs = std::filesystem;

namespace {

// One table row. A non-empty valueName makes a value mandatory and is also the word shown when it
// is missing, as in "--frames needs N".
struct Flag {
  std::string_view name;
  std::string_view valueName;  // empty: the flag takes no value
  std::function<std::string(HostOptions&, std::string_view value)> apply;  // error text or ""
};

std::string SetFolder(fs::path& out, std::string_view value) {
  if (value.empty()) return "needs a folder";
  out = fs::path(value);
  return {};
}

// from_chars must consume the whole text: "60" passes, while "60x", "+5", an empty text and a
// number too large for 64 bits are refused. A stored 0 differs from an absent value: it runs no
// frames, where absence means real time.
std::string SetFrames(HostOptions& o, std::string_view value) {
  std::int64_t n = 0;
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
  if (ec != std::errc() || end != value.data() + value.size() || n < 0)
    return "needs a whole number of frames, 0 or more";
  o.frames = n;
  return {};
}

std::string SetHelp(HostOptions& o, std::string_view) {
  o.help = true;
  return {};
}

// Splits at the first colon, so the file name may contain more of them: "12:out/a:b.png" gives
// frame 12 and the file "out/a:b.png". Requests are appended, which lets the flag be repeated.
std::string AddScreenshot(HostOptions& o, std::string_view value) {
  const std::size_t colon = value.find(':');
  std::int64_t n = 0;
  // Without a colon the end is that of the whole text, which keeps the range valid for from_chars;
  // the missing colon is then refused below.
  const char* end = value.data() + (colon == std::string_view::npos ? value.size() : colon);
  auto [stop, ec] = std::from_chars(value.data(), end, n);
  if (colon == std::string_view::npos || ec != std::errc() || stop != end || n < 1)
    return "needs a frame number from 1, a colon and a file: N:FILE";
  if (colon + 1 >= value.size()) return "needs a file after the colon";
  o.screenshots.push_back({n, fs::path(value.substr(colon + 1))});
  return {};
}

// Writes to `out` only after the whole text was accepted, so a refused value leaves the default in
// place. `what` names the unit in the message, as in "--lua-memory needs a whole number of MiB, 0
// for none".
std::string SetWhole(std::int64_t& out, std::string_view value, const char* what) {
  std::int64_t n = 0;
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
  if (ec != std::errc() || end != value.data() + value.size() || n < 0)
    return std::string("needs a whole number of ") + what + ", 0 for none";
  out = n;
  return {};
}

const std::vector<Flag>& Flags() {
  // Built on the first call and kept until the program ends, so the pointers handed out by
  // FindFlag stay valid. A new row also needs its line in HostUsage, whose text is written
  // separately.
  static const std::vector<Flag> flags = {
      {"--data", "DIR",
       [](HostOptions& o, std::string_view v) { return SetFolder(o.dataFolder, v); }},
      {"--cache", "DIR",
       [](HostOptions& o, std::string_view v) { return SetFolder(o.cacheFolder, v); }},
      {"--assets", "DIR",
       [](HostOptions& o, std::string_view v) { return SetFolder(o.assetsFolder, v); }},
      {"--resources", "DIR",
       [](HostOptions& o, std::string_view v) { return SetFolder(o.resourcesFolder, v); }},
      {"--scene", "NAME",
       [](HostOptions& o, std::string_view v) -> std::string {
         if (v.empty()) return "needs a scene name";
         o.scene = std::string(v);
         return {};
       }},
      {"--frames", "N", SetFrames},
      {"--lua-memory", "MIB",
       [](HostOptions& o, std::string_view v) { return SetWhole(o.luaMemoryMiB, v, "MiB"); }},
      {"--lua-budget", "MS",
       [](HostOptions& o, std::string_view v) {
         return SetWhole(o.luaBudgetMs, v, "milliseconds");
       }},
      {"--device", "PROFILE.json",
       [](HostOptions& o, std::string_view v) -> std::string {
         if (v.empty()) return "needs a device profile file";
         o.deviceProfile = fs::path(v);
         return {};
       }},
      {"--input", "FILE",
       [](HostOptions& o, std::string_view v) -> std::string {
         if (v.empty()) return "needs an input script file";
         o.inputScript = fs::path(v);
         return {};
       }},
      {"--screenshot", "N:FILE", AddScreenshot},
      {"--window", "",
       [](HostOptions& o, std::string_view) -> std::string {
         o.window = true;
         return {};
       }},
      {"--game", "NAME",
       [](HostOptions& o, std::string_view v) -> std::string {
         if (v.empty()) return "needs a game folder name";
         o.game = std::string(v);
         return {};
       }},
      {"--api", "",
       [](HostOptions& o, std::string_view) -> std::string {
         o.api = true;
         return {};
       }},
      {"--api-annotations", "FILE",
       [](HostOptions& o, std::string_view v) -> std::string {
         if (v.empty()) return "needs a file";
         o.apiAnnotations = fs::path(v);
         return {};
       }},
      {"--help", "", SetHelp},
      {"-h", "", SetHelp},
      {"--debug", "",
       [](HostOptions& o, std::string_view) -> std::string {
         o.debug = true;
         return {};
       }},
  };
  return flags;
}

// Compares whole names, so abbreviations are not accepted. Null means the flag is unknown.
const Flag* FindFlag(std::string_view name) {
  for (const Flag& f : Flags()) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

// Answers an empty path when neither variable helps, which FillDefaults takes as no base. With no
// usable XDG value, home "/home/u" and fallback ".cache" the result is "/home/u/.cache".
fs::path BaseFolder(const std::string& xdg, const std::string& home, const char* fallback) {
  // A relative value is not a usable base folder: fall back to the home folder.
  if (!xdg.empty() && fs::path(xdg).is_absolute()) return fs::path(xdg);
  if (!home.empty()) return fs::path(home) / fallback;
  return {};
}

// Fills in order of precedence: a folder beside the program first, then one under the user's base
// folders. Each step tests for an empty option, so swapping the steps would let the base folders
// hide what is installed beside the program.
std::string FillDefaults(HostOptions& o, const HostEnvironment& env) {
  // Built-in resources and shipped assets installed beside the program win over the defaults.
  if (!env.executableFolder.empty()) {
    std::error_code ec;
    // The disk is looked at only when the option is still empty. The error code overload makes an
    // unreadable path count as absent instead of throwing.
    if (fs::path beside = env.executableFolder / "resources";
        o.resourcesFolder.empty() && fs::is_directory(beside, ec))
      o.resourcesFolder = beside;
    if (fs::path beside = env.executableFolder / "assets";
        o.assetsFolder.empty() && fs::is_directory(beside, ec))
      o.assetsFolder = beside;
  }
  // Unlike the two folders above, the profile is set without checking that the file exists.
  if (o.deviceProfile.empty() && !env.executableFolder.empty())
    o.deviceProfile = env.executableFolder / kDefaultDeviceProfileName;
  fs::path data = BaseFolder(env.xdgDataHome, env.home, ".local/share");
  fs::path cache = BaseFolder(env.xdgCacheHome, env.home, ".cache");
  if (!data.empty()) {
    if (o.dataFolder.empty()) o.dataFolder = data / "mossbay" / "data";
    if (o.assetsFolder.empty()) o.assetsFolder = data / "mossbay" / "assets";
    if (o.resourcesFolder.empty()) o.resourcesFolder = data / "mossbay" / "resources";
  }
  if (!cache.empty() && o.cacheFolder.empty()) o.cacheFolder = cache / "mossbay";
  // Without a base folder this is still no error if the command line and the folders beside the
  // program supplied all four.
  if (o.dataFolder.empty() || o.cacheFolder.empty() || o.assetsFolder.empty() ||
      o.resourcesFolder.empty())
    return "no default folders without HOME: pass --data, --cache, --assets and --resources";
  return {};
}

}  // namespace

// Stops at the first error and keeps the options applied until then. As main looks at `help`
// before the error, "--help --bogus" prints the usage and exits with 0, while "--bogus --help" is
// a usage error.
ParseResult ParseHostOptions(std::span<const std::string_view> args, const HostEnvironment& env) {
  ParseResult result;
  HostOptions& o = result.options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::string_view name = arg;
    std::optional<std::string_view> value;
    // Splits at the first '=', so "--scene=A=B" gives the value "A=B". Short flags are not split:
    // "-h=1" is looked up whole and is unknown. "--scene=" holds an empty value, which is not the
    // same as none, and the flag's own check refuses it.
    if (std::size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
    }
    const Flag* flag = FindFlag(name);
    if (!flag) {
      result.error = "unknown argument \"" + std::string(arg) + "\"";
      return result;
    }
    if (flag->valueName.empty()) {
      if (value) {
        result.error = std::string(name) + " takes no value";
        return result;
      }
    } else if (!value) {
      if (i + 1 >= args.size()) {
        result.error = std::string(name) + " needs " + std::string(flag->valueName);
        return result;
      }
      // The next argument is taken as it stands, even if it begins with dashes, and the increment
      // keeps the loop from reading it again as a flag.
      value = args[++i];
    }
    // When a flag that sets a single value is repeated, the last one wins, because apply
    // overwrites the earlier value.
    if (std::string error = flag->apply(o, value.value_or("")); !error.empty()) {
      result.error = std::string(name) + " " + error;
      return result;
    }
  }
  // Printing the script surface needs no folders.
  if (o.help || o.api || !o.apiAnnotations.empty()) return result;
  result.error = FillDefaults(o, env);
  return result;
}

// The defaults and exit codes quoted here are plain text, so they must be changed together with
// the initial values in HostOptions, kDefaultDeviceProfileName and the kExit constants.
std::string HostUsage() {
  return "usage: mossbay [options]\n"
         "  --data DIR       persistent data folder (default: $XDG_DATA_HOME/mossbay/data)\n"
         "  --cache DIR      temporary cache folder (default: $XDG_CACHE_HOME/mossbay)\n"
         "  --assets DIR     shipped assets folder (default: assets beside the program,\n"
         "                   else $XDG_DATA_HOME/mossbay/assets)\n"
         "  --resources DIR  built-in resources folder (default: resources beside the program,\n"
         "                   else $XDG_DATA_HOME/mossbay/resources)\n"
         "  --scene NAME     start-up scene (default: Startup)\n"
         "  --frames N       run N frames of 1/60 s as fast as possible, then stop\n"
         "                   (default: real time until the app quits)\n"
         "  --lua-memory MIB memory limit of each Lua environment (default: 128; 0: none)\n"
         "  --lua-budget MS  time a call into Lua may run before it is ended with an error\n"
         "                   (default: 2000; 0: none)\n"
         "  --device FILE    simulated device profile, JSON (default: default_device.json\n"
         "                   beside the program)\n"
         "  --input FILE     timed input script, JSON, fed to the app as it runs\n"
         "  --screenshot N:FILE  write frame N (from 1) as a PNG file; may be repeated\n"
         "  --window         show the frames in a window; its mouse and touches are the\n"
         "                   app's input, closing it quits (default: headless)\n"
         "  --game NAME      start the installed or shipped mini-game NAME (its folder, e.g.\n"
         "                   game001) directly, without the main app's catalogue\n"
         "  --api            print the whole script surface (globals, types, members, with\n"
         "                   argument and result types) and exit\n"
         "  --api-annotations FILE\n"
         "                   write the script surface as Lua type annotations to FILE and exit\n"
         "  -h, --help       show this text\n"
         "  --debug          run the debug tools (log overlay, log window, frame rate,\n"
         "                   gizmos) also in a release build\n"
         "exit status: 0 after a run, 1 when start-up failed (no shipped-assets folder, a\n"
         "folder or the preference store unusable, a bad device profile or input script),\n"
         "2 when the start-up scene is missing or bad, 64 for a wrong command line\n";
}

}  // namespace mossbay::host
