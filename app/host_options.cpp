#include "app/host_options.h"

#include <charconv>
#include <functional>
#include <system_error>
#include <vector>

namespace mossbay::host {
namespace fs = std::filesystem;

namespace {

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

std::string SetFrames(HostOptions& o, std::string_view value) {
  std::int64_t n = 0;
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
  if (ec != std::errc() || end != value.data() + value.size() || n < 0)
    return "needs a whole number of frames, 0 or more";
  o.frames = n;
  return {};
}

std::string SetWhole(std::int64_t& out, std::string_view value, const char* what) {
  std::int64_t n = 0;
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
  if (ec != std::errc() || end != value.data() + value.size() || n < 0)
    return std::string("needs a whole number of ") + what + ", 0 for none";
  out = n;
  return {};
}

const std::vector<Flag>& Flags() {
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
      {"--help", "",
       [](HostOptions& o, std::string_view) -> std::string {
         o.help = true;
         return {};
       }},
  };
  return flags;
}

const Flag* FindFlag(std::string_view name) {
  for (const Flag& f : Flags()) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

fs::path BaseFolder(const std::string& xdg, const std::string& home, const char* fallback) {
  // A relative value is not a usable base folder: fall back to the home folder.
  if (!xdg.empty() && fs::path(xdg).is_absolute()) return fs::path(xdg);
  if (!home.empty()) return fs::path(home) / fallback;
  return {};
}

std::string FillDefaults(HostOptions& o, const HostEnvironment& env) {
  // Built-in resources and shipped assets installed beside the program win over the defaults.
  if (!env.executableFolder.empty()) {
    std::error_code ec;
    if (fs::path beside = env.executableFolder / "resources";
        o.resourcesFolder.empty() && fs::is_directory(beside, ec))
      o.resourcesFolder = beside;
    if (fs::path beside = env.executableFolder / "assets";
        o.assetsFolder.empty() && fs::is_directory(beside, ec))
      o.assetsFolder = beside;
  }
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
  if (o.dataFolder.empty() || o.cacheFolder.empty() || o.assetsFolder.empty() ||
      o.resourcesFolder.empty())
    return "no default folders without HOME: pass --data, --cache, --assets and --resources";
  return {};
}

}  // namespace

ParseResult ParseHostOptions(std::span<const std::string_view> args, const HostEnvironment& env) {
  ParseResult result;
  HostOptions& o = result.options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::string_view name = arg;
    std::optional<std::string_view> value;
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
      value = args[++i];
    }
    if (std::string error = flag->apply(o, value.value_or("")); !error.empty()) {
      result.error = std::string(name) + " " + error;
      return result;
    }
  }
  if (o.help) return result;
  result.error = FillDefaults(o, env);
  return result;
}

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
         "  --help           show this text\n";
}

}  // namespace mossbay::host
