// The container app's host program: runs the engine headless over the given folders.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/host.h"
#include "app/host_options.h"
#include "app/quit_signals.h"

namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::filesystem::path ExecutableFolder(const char* argv0) {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec && argv0) self = std::filesystem::absolute(argv0, ec);
  return ec ? std::filesystem::path() : self.parent_path();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace mossbay::host;
  // Before anything else, so a signal during start-up still ends in a clean shutdown.
  InstallQuitSignals();

  std::vector<std::string_view> args(argv + 1, argv + argc);
  HostEnvironment env;
  env.home = Env("HOME");
  env.xdgDataHome = Env("XDG_DATA_HOME");
  env.xdgCacheHome = Env("XDG_CACHE_HOME");
  env.executableFolder = ExecutableFolder(argc > 0 ? argv[0] : nullptr);

  ParseResult parsed = ParseHostOptions(args, env);
  if (parsed.options.help) {
    std::fputs(HostUsage().c_str(), stdout);
    return kExitOk;
  }
  if (!parsed.ok()) {
    std::fprintf(stderr, "mossbay: %s\n%s", parsed.error.c_str(), HostUsage().c_str());
    return kExitUsage;
  }
  return RunHost(parsed.options);
}
