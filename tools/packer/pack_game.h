// Packs one game's source tree into its installed folder and the content server's layout.
//
// The package map (JSON):
//   {"game": "Game001",            name on the content server; the installed folder is its
//                                  lower case ("game001"); "mainapp" packs the main app
//    "version": 12,                content version: "Version" of ResourcesManifest.cfg and the
//                                  version folder on the server (0 to 4294967295)
//    "mainapp": "out/mainapp",     optional: the installed main-app folder whose packages this
//                                  game's assets may refer to; default <installedRoot>/mainapp
//                                  when that holds a packed main app (relative paths: from
//                                  the working directory)
//    "packages": [
//      {"name": "game001/ui",      lower case, begins with the game folder, a checked relative
//                                  path: the package file below the game folder
//       "assets": ["Assets/Game/game001/UI", "Assets/Game/game001/a.png"],
//                                  files, or folders (every file below, sorted), relative to the
//                                  source tree; stored under their lower-case project path
//       "scenes": [{"level": "Game001_Main", "path": "Assets/Game/game001/Main.scene"}],
//       "compress": true,          the server holds "<name>.7z" (LZMA container); default true
//       "permanent": false}],      "IsPermanent" in ResourcesManifest.cfg; default false
//    "resourcePackages": {"Start": ["Assets/Game/game001/UI/a.png"]}}
//                                  named asset lists of ResourcesPackage.cfg (lower-cased)
// Every path from the map is joined to its root through the checked join.
//
// Dependencies: every {"asset": "path"} in a template (".template", ".prefab"), scene, data asset
// or material makes its package depend on the package holding that path (its own packages
// first, then the main app's); paths no package holds are left to the built-in resources.
// Main-app packages a game depends on are listed, with their hashes and dependencies, in the
// game's dependency manifest.
//
// Output:
//   <installedRoot>/<game>/AssetBundle, ResourcesManifest.cfg, ResourcesPackage.cfg, <packages>
//   <serverRoot>/game/<Game>/<version>/AssetBundle/ the same files, a compressed package as
//                                  "<name>.7z" only
// An empty serverRoot skips the server layout. Existing files of the same names are replaced.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace mossbay {

// False with the reason in `error` (if given); files already written may stay behind.
bool PackGame(const std::filesystem::path& sourceDir, const std::filesystem::path& mapFile,
              const std::filesystem::path& installedRoot, const std::filesystem::path& serverRoot,
              std::string* error);
// The same with the map given as text.
bool PackGameFromText(const std::filesystem::path& sourceDir, std::string_view mapText,
                      const std::filesystem::path& installedRoot,
                      const std::filesystem::path& serverRoot, std::string* error);

}  // namespace mossbay
