/*
 * Registers the app types, installs the environment factory, then builds one script environment
 * and, as the options ask, prints its surface to stdout, writes its annotations to a file, or does
 * both.
 */
#include "app/script_surface.h"

#include <cstdio>
#include <fstream>

#include "app/register_types.h"
#include "engine/lua/lua_env.h"
#include "src/scripting/host/lua_env_starter.h"

namespace mossbay::host {

int WriteScriptSurface(const HostOptions& options) {
  RegisterAppTypes();
  LuaEnvStarter::InstallFactory();
  engine::LuaEnv env("api");
  if (!env.alive()) return kExitStartupFailed;
  if (options.api) std::fputs(env.surface().Text().c_str(), stdout);
  if (!options.apiAnnotations.empty()) {
    std::ofstream out(options.apiAnnotations, std::ios::binary | std::ios::trunc);
    out << env.surface().Annotations();
    // Flushing here makes a failed open or a full disk show up before success is reported.
    if (!out.flush()) {
      std::fprintf(stderr, "mossbay: cannot write %s\n", options.apiAnnotations.c_str());
      return kExitStartupFailed;
    }
  }
  return kExitOk;
}

}  // namespace mossbay::host
