// Sits on the built-in template "LuaEnvStarter": at its creation it registers the conversion
// installer, so every environment created afterwards gets it; it removes its own object before
// its first frame.
#pragma once

#include "engine/core/component.h"

namespace mossbay {

class LuaEnvStarter : public engine::Behaviour {
 public:
  static constexpr const char* kTemplateName = "LuaEnvStarter";

  // Instantiates the built-in template; logs an error when it is missing.
  static void Spawn();
  // Registers the installer once per run (later calls do nothing).
  static void InstallFactory();

  void OnCreate() override;
  void OnStart() override;
};

}  // namespace mossbay
