// The host program's command line: folders, start-up scene and how frames run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mossbay::host {

// Exit codes of the host program.
constexpr int kExitOk = 0;
// No shipped-assets folder, a folder that cannot be created, a preference store that cannot be
// opened, or a device profile or input script that cannot be used.
constexpr int kExitStartupFailed = 1;
constexpr int kExitSceneFailed = 2;  // the start-up scene is missing or its document is bad
constexpr int kExitUsage = 64;       // the command line was wrong

// --screenshot N:FILE: frame N (counting from 1) written as a PNG file.
struct ScreenshotRequest {
  std::int64_t frame = 0;
  std::filesystem::path file;
  bool operator==(const ScreenshotRequest&) const = default;
};

struct HostOptions {
  std::filesystem::path dataFolder;       // persistent data
  std::filesystem::path cacheFolder;      // temporary cache
  std::filesystem::path assetsFolder;     // shipped assets
  std::filesystem::path resourcesFolder;  // built-in resources
  std::string scene = "Startup";
  std::filesystem::path deviceProfile;   // the simulated device; default: the shipped profile
  std::filesystem::path inputScript;     // timed input fed to the app; none when empty
  std::optional<std::int64_t> frames;    // run this many fixed-step frames; none: real time
  std::string game;                      // start this mini-game without the main app; none: ""
  bool api = false;                      // print the script surface and exit
  std::filesystem::path apiAnnotations;  // write the surface as Lua annotations here and exit
  std::vector<ScreenshotRequest> screenshots;
  bool window = false;  // show the frames in an SDL2 window and take its mouse and touches
  std::int64_t luaMemoryMiB = 128;  // memory limit of each Lua environment; 0: none
  std::int64_t luaBudgetMs = 2000;  // time budget of each call into Lua; 0: none
  bool help = false;
  bool debug = false;  // the debug tools also in a release build
};

// Where the defaults come from; the program fills it from its environment.
struct HostEnvironment {
  std::string home;                        // $HOME
  std::string xdgDataHome;                 // $XDG_DATA_HOME, used when absolute
  std::string xdgCacheHome;                // $XDG_CACHE_HOME, used when absolute
  std::filesystem::path executableFolder;  // "resources" and the device profile beside it
};

struct ParseResult {
  HostOptions options;
  std::string error;  // empty when the command line was good
  bool ok() const { return error.empty(); }
};

// The device profile that ships beside the program.
inline constexpr const char* kDefaultDeviceProfileName = "default_device.json";

// Parses the arguments after the program name. Folders not given get their defaults:
// data and shipped assets under $XDG_DATA_HOME (or ~/.local/share) /mossbay, the cache under
// $XDG_CACHE_HOME (or ~/.cache) /mossbay; built-in resources and shipped assets beside the
// program ("resources", "assets") when those folders exist. The device profile defaults to the one
// beside the program.
ParseResult ParseHostOptions(std::span<const std::string_view> args, const HostEnvironment& env);

// The usage text printed for --help and after a command-line error.
std::string HostUsage();

}  // namespace mossbay::host
