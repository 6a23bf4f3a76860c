// `mossbay --game NAME`: one installed or shipped mini-game started directly, without the main
// app's launch template and catalogue.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace mossbay::host {

class DirectGameLaunch : public engine::Behaviour {
 public:
  std::string game;  // the game's folder name, e.g. "game001"

  void OnStart() override;
  // False once the game's packages could not be launched (the host then quits).
  static bool& Launched();

 private:
  engine::Routine Run();
  bool started_ = false;  // the game manager raised its start-game event
};

// Registers the component; creates its object, kept across scene loads, for `game`.
void RegisterDirectGameTypes();
void StartDirectGame(const std::string& game);

}  // namespace mossbay::host
