// mossbay-pack SOURCE_DIR MAP_FILE INSTALLED_ROOT [SERVER_ROOT]
// Packs one game; the map format is described in pack_game.h.
#include <iostream>

#include "tools/packer/pack_game.h"

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5) {
    std::cerr << "usage: mossbay-pack SOURCE_DIR MAP_FILE INSTALLED_ROOT [SERVER_ROOT]\n";
    return 2;
  }
  std::string error;
  if (!mossbay::PackGame(argv[1], argv[2], argv[3], argc == 5 ? argv[4] : "", &error)) {
    std::cerr << "mossbay-pack: " << error << "\n";
    return 1;
  }
  return 0;
}
