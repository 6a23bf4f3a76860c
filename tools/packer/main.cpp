// mossbay-pack SOURCE_DIR MAP_FILE INSTALLED_ROOT [SERVER_ROOT]
// Packs one game; the map format is described in pack_game.h. Exit status: 0 when packed, 1 when
// packing failed, 2 for a wrong command line.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/packer/pack_game.h"

namespace {

constexpr const char* kUsage =
    "usage: mossbay-pack SOURCE_DIR MAP_FILE INSTALLED_ROOT [SERVER_ROOT]\n"
    "  SOURCE_DIR      the game's source tree\n"
    "  MAP_FILE        its package map (JSON)\n"
    "  INSTALLED_ROOT  where the installed game folder is written\n"
    "  SERVER_ROOT     where the content server's layout is written (optional)\n";

// Returns the exit status, so main can report and leave in one statement.
int Wrong(const std::string& what) {
  std::cerr << "mossbay-pack: " << what << "\n" << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  // The options are checked before the count, so --help works even when the folders are missing.
  // The first option met decides: "-x --help" is an error.
  for (std::string_view arg : args) {
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (arg.starts_with("-")) return Wrong("unknown option \"" + std::string(arg) + "\"");
  }
  static const char* const kNeeded[] = {"SOURCE_DIR", "MAP_FILE", "INSTALLED_ROOT"};
  if (args.size() < 3) {
    // Names what is missing, starting at the first absent position. With one argument the text is
    // "MAP_FILE and INSTALLED_ROOT are missing"; with none, "SOURCE_DIR, MAP_FILE and
    // INSTALLED_ROOT are missing".
    std::string missing;
    for (std::size_t i = args.size(); i < 3; ++i) {
      if (!missing.empty()) missing += i == 2 ? " and " : ", ";
      missing += kNeeded[i];
    }
    return Wrong(missing + (args.size() == 2 ? " is missing" : " are missing"));
  }
  if (args.size() > 4) return Wrong("unexpected argument \"" + std::string(args[4]) + "\"");
  std::string error;
  // An argc of 5 is the program name plus four arguments. The empty path otherwise passed means
  // that no server layout is written.
  if (!mossbay::PackGame(argv[1], argv[2], argv[3], argc == 5 ? argv[4] : "", &error)) {
    std::cerr << "mossbay-pack: " << error << "\n";
    return 1;
  }
  return 0;
}
